/*
 * Lets a header hold pointers and references to these types without including their definitions,
 * which code still needs before it uses a member, takes a size or deletes an object.
 */
#pragma once

// Forward declarations of the tools' classes, for headers that only name them.

namespace GameTools {
// The struct or class keyword should match the definition, since MSVC builds it into mangled
// names.
struct ControlSounds;
class CreditsRoll;
struct CursorHitArea;
class DataKeeper;
class LogicalExpression;
class LuaBoundary;
class LuaScript;
class MusicBox;
class ResourceFileParser;
class ResourceQueue;
struct ResourceRecord;
class ScriptInitialiserBase;
class ScriptLimits;
class ScriptStorage;
class ScriptStorageBinding;
class SoundLibrary;
class Spline;
class Sprite2D;
struct SpriteDescription;
class SpriteManager;
struct SpriteMovementFile;
class TexturePack;
class TexturePackFile;
struct TexturePackFrame;
struct TexturePackLayer;
class VideoFile;
class VideoFrameConverter;
class VideoPlayer;
class VideoPlayerState;
struct VideoSeekPoint;
class XMLArena;
class XMLParser;
}  // namespace GameTools

namespace GUITools {
class GUIFontTool;
class GUIGameCursorBase;
class GUITextTool;
}  // namespace GUITools
