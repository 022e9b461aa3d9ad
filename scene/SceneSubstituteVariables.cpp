/*
 * Expands the "#NAME#" pieces of a text in place, always taking the first two signs found as a
 * pair. The loop ends when fewer than two signs are left or when a limit is reached; in the latter
 * case the text keeps what has been expanded so far.
 */
#include "scene/SceneSubstituteVariables.h"

#include <cstddef>

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "scene/SceneVariableManager.h"

namespace SceneTools {

namespace {

constexpr size_t kMaximumReplacements = 1000;
constexpr size_t kMaximumLength = 65536;

void WarnEndless(std::string_view layerName) {
    CorvaneEngine::MessageManager* log = CorvaneEngine::MessageManager::Instance();
    if (log == nullptr) return;
    log->PrintWarning(u"(SubstituteVariables): The variables in the text of layer '" +
                      CorvaneEngine::ToWideString(layerName) + u"' do not end; substitution stopped");
}

std::u16string ValueOf(std::u16string_view name, const SceneVariableManager* variables) {
    // An empty name comes from "##" and is never looked up in the store.
    if (variables == nullptr || name.empty()) return {};
    return CorvaneEngine::ToWideString(variables->GetVariable(CorvaneEngine::ToNarrowString(name)));
}

}  // namespace

void SubstituteVariables(std::u16string& text, const SceneVariableManager* variables, std::string_view layerName) {
    for (size_t replacements = 0;; ++replacements) {
        const size_t open = text.find(u'#');
        if (open == std::u16string::npos) return;
        const size_t close = text.find(u'#', open + 1);
        if (close == std::u16string::npos) return;
        // Tested only once a complete piece is found, so a long text without pieces returns with
        // no warning.
        if (replacements == kMaximumReplacements || text.size() > kMaximumLength) {
            WarnEndless(layerName);
            return;
        }
        const std::u16string_view name = std::u16string_view(text).substr(open + 1, close - open - 1);
        // ValueOf returns its own string before the replacement starts, which matters because name
        // points into text. In "a#X#b", open is 1 and close is 3, so three units are replaced.
        text.replace(open, close - open + 1, ValueOf(name, variables));
    }
}

}  // namespace SceneTools
