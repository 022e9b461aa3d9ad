#pragma once

// Forward declarations of the game framework's classes, for headers that only name them.

namespace GameFramework {
class GameBase;
class GameHandlerBase;
class GameHandlerOptionsBase;
class GameHandlerSoundsBase;
class GameLoaderBase;
class GameLogicBase;
class LevelManagerBase;
struct LevelRecord;
class Logo;
class ProfileBase;
class ProfileManagerBase;
struct StageRecord;
}  // namespace GameFramework
