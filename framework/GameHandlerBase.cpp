/*
 * Hands over two request flags: a set flag reads true once, then false until set again.
 */
#include "framework/GameHandlerBase.h"

namespace GameFramework {

bool GameHandlerBase::TakeFlagA() {
    const bool flag = flagA_ != 0;
    flagA_ = 0;
    return flag;
}

bool GameHandlerBase::TakeFlagB() {
    const bool flag = flagB_ != 0;
    flagB_ = 0;
    return flag;
}

}  // namespace GameFramework
