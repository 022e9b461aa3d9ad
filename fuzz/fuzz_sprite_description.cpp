// Arbitrary bytes as a sprite's XML element, built on a whole engine against a small
// registry: a material "kit/tile" of one 8 × 8 picture, a model "kit/quad", a texture pack
// "kit/hero" (layers "walk", two frames with masks, and "empty") and a movement file
// "kit/bird.mvf" for the material "kit/bird" of two frames. Fatal errors and engine errors
// are caught; the built sprite then runs the sprite manager's passes and a few operations
// before it is deleted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "authoring/MaterialWriter.h"
#include "authoring/ModelWriter.h"
#include "authoring/MovementFileWriter.h"
#include "authoring/TexturePackWriter.h"
#include "authoring/WriteFile.h"
#include "engine/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/NativePath.h"
#include "engine/graphics/Image.h"
#include "engine/gui/GUIWindow.h"
#include "tools/DataKeeper.h"
#include "tools/Sprite2D.h"
#include "tools/SpriteManager.h"
#include "tools/XMLParser.h"

namespace {

namespace fs = std::filesystem;

void WritePicture(const fs::path& file, float red) {
    CorvaneEngine::Image picture;
    picture.Create(8, 8, 32);
    picture.Fill(red, 0.5f, 0.25f, 1.0f);
    picture.Save(CorvaneEngine::FromNativePath(file.string()));
}

// Writes the resource files first and then the registry that names them. Names and frame counts
// have to agree across the files, so a change to one usually needs a change to another.
void WriteRegistry(const fs::path& install) {
    const fs::path kit = install / "data" / "kit";
    fs::create_directories(kit);
    WritePicture(kit / "tile.png", 0.9f);
    WritePicture(kit / "bird00.png", 0.3f);
    WritePicture(kit / "bird01.png", 0.6f);
    Authoring::ModelWriter::WriteTo(kit / "quad.mdl", Authoring::ModelWriter::Quad(0, 0, 1, 1, 0, false));
    GameTools::TexturePackLayer walk;
    walk.frameRate = 10.0f;
    GameTools::TexturePackFrame frame;
    frame.u2 = 0.5f;
    frame.maskWidth = 4;
    frame.maskHeight = 4;
    // A 4 × 4 mask has 16 cells, which fit these two bytes at one bit each; a new mask size needs
    // a new byte count.
    frame.mask = {0x5A, 0xA5};
    // Both frames start as copies with the same mask. The second then gets its own page, a
    // rotation and an offset, so one layer covers the plain and the rotated case.
    walk.frames = {frame, frame};
    walk.frames[1].page = 1;
    walk.frames[1].rotated = true;
    walk.frames[1].x = 3.0f;
    Authoring::TexturePackWriter::WriteTo(kit / "hero.gtp", {{"walk", walk}, {"empty", {}}});
    CorvaneEngine::ShaderDescriptor pages;
    // The pack has no pictures of its own: its two pages are the bird pictures, which is enough
    // for the page 1 used above.
    pages.AddFrameSequenceStage("data\\kit\\bird00", 2, 0.0f, false, true);
    Authoring::MaterialWriter::WriteTo(kit / "hero.srf", pages);
    // Two positions and two sizes, one for each of the two frames that the registry gives the
    // "bird" material.
    Authoring::MovementFileWriter::Tracks tracks;
    tracks.positions = {{1, 2}, {3, 4}};
    tracks.sizes = {{5, 6}, {7, 8}};
    Authoring::MovementFileWriter::WriteTo(kit / "bird.mvf", tracks);
    Authoring::WriteFile(kit / "resources.xml", R"(<resources><kit>
        <shader name="tile" texture_name="data\kit\tile" alpha_blend="1"/>
        <shader name="bird" texture_name="data\kit\bird00" frame_count="2" animation_speed="5"/>
        <model name="quad" file_name="quad.mdl"/>
        <texture_pack name="hero" file_name="hero.gtp"/>
      </kit></resources>)");
}

// The engine, the sprite manager and the registry, made once for the whole run.
struct World {
    World() {
        // The last argument 0 keeps a driver already chosen in the environment; otherwise SDL runs
        // without a screen or sound device. Both must be set before the engine is made.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string pattern = (fs::temp_directory_path() / "corvane-fuzz-XXXXXX").string();
        // mkdtemp replaces the X's in place, so the string holds the real folder name only after
        // this call.
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        root = pattern;
        fs::create_directories(root / "install");
        // Here the 1 overrides existing values, which points the user folders into the temporary
        // root instead of the real home.
        setenv("XDG_DATA_HOME", (root / "data-home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config-home").c_str(), 1);
        CorvaneEngine::EngineSettings settings;
        settings.title = u"Sprite Fuzz";
        settings.baseFolder = CorvaneEngine::FromNativePath((root / "install").string());
        settings.userFolder = CorvaneEngine::FromNativePath(root.string());
        settings.configurationFolder = settings.userFolder;
        settings.logFolder = settings.userFolder;
        settings.logEnabled = false;
        settings.videoMode = "800x600x32";
        settings.fullScreenDefault = false;
        engine = std::make_unique<CorvaneEngine::Engine>(settings);
        GameTools::SpriteManager::Instance(new GameTools::SpriteManager);
        // The files must be on disk before the keeper loads them below by a path relative to the
        // install folder.
        WriteRegistry(root / "install");
        keeper = std::make_unique<GameTools::DataKeeper>();
        keeper->LoadFromFile("data\\kit\\resources.xml", true);
    }

    fs::path root;
    // Members are destroyed in reverse order, so the keeper goes before the engine.
    std::unique_ptr<CorvaneEngine::Engine> engine;
    std::unique_ptr<GameTools::DataKeeper> keeper;
};

void Exercise(GameTools::Sprite2D& sprite) {
    GameTools::SpriteManager& sprites = *GameTools::SpriteManager::Instance();
    for (int frame = 0; frame < 3; ++frame) {
        // The input point is taken from the sprite anew in each pass, so it follows a sprite that
        // moves between updates.
        sprite.GetControl()->UpdateInput(sprite.GetAbsolutePosition(), false, false);
        sprites.UpdateHitTests();
        sprites.Update();
    }
    sprite.HitTest({2, 3});
    sprite.SetRotation({1, 1}, 33.0f);
    // Tests the rotated sprite with a coordinate far outside the range of any integer type.
    sprite.HitTest({-1e30f, 4});
    // A zero width would break any ratio taken against the old size, so the sprite is flattened,
    // restored and hit-tested again.
    sprite.SetSize({0.0f, 2.0f});
    sprite.SetSize({1.0f, 1.0f});
    sprite.HitTest({3, 3});
    sprite.SetPosition({5, 5});
    sprite.ChangeAlpha(-2.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    std::unique_ptr<GameTools::XMLNode<char>> node;
    try {
        node = GameTools::XMLParser().ParseMemory(data, size, u"sprite.xml");
    } catch (const CorvaneEngine::Error&) {
        return 0;
    }
    if (node == nullptr) return 0;
    // Counted before the sprite exists, as the baseline for the check at the end.
    const size_t listed = GameTools::SpriteManager::Instance()->GetSprites().Size();
    try {
        GameTools::Sprite2D sprite(*node, *world.keeper);
        Exercise(sprite);
    } catch (const CorvaneEngine::Error&) {}
    // The sprite is gone by now, deleted at the end of the block or abandoned when its constructor
    // threw. Either way the manager must list as many sprites as before; a leftover entry would
    // point to a dead object.
    if (GameTools::SpriteManager::Instance()->GetSprites().Size() != listed) std::abort();
    return 0;
}
