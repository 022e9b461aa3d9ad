#pragma once

// The extras jigsaw on the scene test world. The puzzle scene has the picture parent at
// (100, 100), 70 × 50 units, and the panel at (300, 100), 8 × 80 units; the dark veil covers
// the screen behind them. The texture pack "extras_puzzle/ce_01" cuts one 128 × 64 page:
// "image" and "smooth" are its 70 × 50 corner, piece n the 10 × 10 square at column n % 7,
// row n / 7 of it, placed there inside the picture. Frames last 125 ms. The scene's script
// answers ON_PUZZLE_COMPLETE with a script error that names it, so the log counts the calls.

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "authoring/MaterialWriter.h"
#include "authoring/TexturePackWriter.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/ExtrasPuzzle.h"
#include "game/shell/PiecesManager.h"
#include "tests/scene/ScenePlayerWorld.h"
#include "tools/DataKeeper.h"
#include "tools/SoundLibrary.h"
#include "tools/Sprite2D.h"
#include "tools/TexturePack.h"

namespace JigsawTest {

using Vector2 = CorvaneEngine::Vector2;

constexpr const char* kPuzzleScene =
    R"(<puzzle><scripts><p file_name="ho_puzzle.lua"/></scripts><animations/><maps/><layers>
  <darkveil shader="scene/white" position="0 0" size="800 600" color="0 0 0 0.5"/>
  <parent_image shader="scene/white" position="100 100" size="70 50" color="0.2 0.2 0.2 1"/>
  <parent_panel shader="scene/white" position="300 100" size="8 80" color="0.3 0.3 0.3 1"/>
  <button_instruction type="button" shader="scene/white" position="700 10" size="20 20"/>
  <close_button type="button" shader="scene/white" position="740 10" size="20 20"/>
</layers></puzzle>)";

constexpr const char* kCompleteScript = "function ON_PUZZLE_COMPLETE(s) error('puzzle complete called') end\n";

inline std::string ConfigXml(uint32_t slots, const std::string& radius) {
    return "<config><panel size=\"" + std::to_string(slots) + "\"/><neighbors order=\"2\"/><radius value=\"" + radius +
           "\"/><pieces_for_item value=\"1\"/></config>";
}

inline std::string LayoutXml(uint32_t pieces, const std::string& attributes = "") {
    std::string xml = "<ce_01 " + attributes + ">";
    for (uint32_t i = 0; i < pieces; ++i) xml += "<piece/>";
    return xml + "</ce_01>";
}

class JigsawWorld {
public:
    static constexpr float kPictureX = 100.0f;
    static constexpr float kPictureY = 100.0f;

    explicit JigsawWorld(uint32_t slots = 4, const std::string& radius = "5") {
        world.Write("data\\extras_puzzle\\ho_puzzle.xml", kPuzzleScene);
        world.Write("data\\extras_puzzle\\ho_puzzle.lua", kCompleteScript);
        world.Write("data\\extras_puzzle\\config.xml", ConfigXml(slots, radius));
        world.Write("data\\extras_puzzle\\layouts\\ce_01.xml", LayoutXml(ExtrasPuzzleCount()));
        WritePack();
    }
    ~JigsawWorld() { puzzle.reset(); }
    JigsawWorld(const JigsawWorld&) = delete;
    JigsawWorld& operator=(const JigsawWorld&) = delete;

    static uint32_t ExtrasPuzzleCount() { return TheGame::ExtrasPuzzle::kPieceCount; }

    TheGame::ExtrasPuzzle& Open(CorvaneEngine::GUIWindow* parent = nullptr) {
        puzzle = std::make_unique<TheGame::ExtrasPuzzle>(
            &world.world.Resources(), nullptr, &sounds,
            parent != nullptr ? parent : world.world.GUI().GetMiddleLayerWindow());
        return *puzzle;
    }
    TheGame::PiecesManager& Pieces() const { return *puzzle->GetPiecesManager(); }
    TheGame::PiecesManager::Piece& Piece(uint32_t number) const { return *Pieces().GetPieces()[number]; }

    // The engine empties its log at the start of every frame: the lines are kept first.
    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            KeepLog();
            world.world.Frame(125, [&] {
                if (frameWork) {
                    frameWork();
                } else if (puzzle != nullptr) {
                    puzzle->Update();
                }
            });
        }
    }
    // Frames until the puzzle plays.
    void UntilPlaying() {
        for (int i = 0; i < 40 && puzzle->GetState() != TheGame::ExtrasPuzzle::kPlaying; ++i) Frames();
    }

    // The pointer moves to the GUI point for a frame.
    void MoveTo(const Vector2& point) {
        Input().MouseMotion(X(point), Y(point));
        Frames();
    }
    void Press(const Vector2& point, bool down) {
        Input().MouseButton(SDL_BUTTON_LEFT, down, X(point), Y(point));
        Frames();
    }
    // A click: the pointer moves there, MOUSE1 goes down for a frame and up again.
    void Click(const Vector2& point) {
        MoveTo(point);
        Press(point, true);
        Press(point, false);
    }
    static Vector2 CentreOf(const CorvaneEngine::GUIWindow& window) {
        const Vector2 corner = window.GetAbsolutePosition();
        return {corner.x + window.GetSize().x * 0.5f, corner.y + window.GetSize().y * 0.5f};
    }
    // The GUI point that carries a picked piece to its home, moved by the offset.
    static Vector2 HomePoint(const TheGame::PiecesManager::Piece& piece, const Vector2& offset = {}) {
        return {kPictureX + piece.home.x + 5.0f + offset.x, kPictureY + piece.home.y + 5.0f + offset.y};
    }
    // Clicks the piece in its panel slot, then clicks it home.
    void PlaceBySlot(size_t slot) {
        TheGame::PiecesManager::Piece& piece = *Pieces().GetPanel()[slot];
        Frames(4);
        Click(CentreOf(*piece.sprite->GetControl()));
        Click(HomePoint(piece));
    }

    // How many log lines since the world was made hold the text.
    size_t LogCount(const std::u16string& text) {
        KeepLog();
        size_t count = 0;
        for (const std::u16string& line : keptLog_) count += line.find(text) != std::u16string::npos;
        return count;
    }

    SceneTest::ScenePlayerWorld world;
    GameTools::SoundLibrary sounds{1.0f, 1.0f, 1.0f, 1.0f};
    std::unique_ptr<TheGame::ExtrasPuzzle> puzzle;
    // What a frame runs in place of the puzzle's update, when set.
    std::function<void()> frameWork;

private:
    std::vector<std::u16string> keptLog_;

    // Takes the log's lines into the kept ones and empties the log.
    void KeepLog() {
        auto* log = CorvaneEngine::MessageManager::Instance();
        for (const auto& message : log->GetMessages()) keptLog_.push_back(message.text);
        log->ClearMessageList();
    }
    static int X(const Vector2& point) { return static_cast<int>(point.x); }
    static int Y(const Vector2& point) { return 599 - static_cast<int>(point.y); }
    Platform::EventInjector Input() const { return world.world.Input(); }

    void WritePack() {
        constexpr uint32_t kWidth = 128;
        constexpr uint32_t kHeight = 64;
        TestSupport::Picture page{kWidth, kHeight, {}};
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                const uint32_t cell = (x / 10) + (y / 10) * 7;
                page.pixels.push_back(0xFF000000u | ((cell * 37u) & 0xFFu) << 16 | ((x * 2u) & 0xFFu) << 8 |
                                      ((y * 4u) & 0xFFu));
            }
        }
        world.world.WritePicture("data/extras_puzzle/page00.png", page);
        std::vector<Authoring::TexturePackWriter::NamedLayer> layers;
        const auto frame = [&](float x, float y, float width, float height) {
            GameTools::TexturePackLayer layer;
            GameTools::TexturePackFrame item;
            item.u1 = x / kWidth;
            item.v1 = y / kHeight;
            item.u2 = (x + width) / kWidth;
            item.v2 = (y + height) / kHeight;
            item.x = x;
            item.y = y;
            layer.frames = {item};
            return layer;
        };
        layers.push_back({"image", frame(0, 0, 70, 50)});
        layers.push_back({"smooth", frame(0, 0, 70, 50)});
        for (uint32_t n = 0; n < ExtrasPuzzleCount(); ++n) {
            layers.push_back({"piece_" + std::to_string(n), frame(float(n % 7) * 10, float(n / 7) * 10, 10, 10)});
        }
        const std::filesystem::path folder = world.world.Install() / "data" / "extras_puzzle";
        Authoring::TexturePackWriter::WriteTo(folder / "ce_01.gtp", layers);
        CorvaneEngine::ShaderDescriptor material;
        material.AddFrameSequenceStage("data\\extras_puzzle\\page00", 1, 0.0f, false, true);
        material.alphaBlend = true;
        material.sourceBlend = 4;
        material.destinationBlend = 5;
        Authoring::MaterialWriter::WriteTo(folder / "ce_01.srf", material);
        world.world.Resources().AddTexturePack("extras_puzzle/ce_01",
                                               new GameTools::TexturePack("data\\extras_puzzle\\ce_01.gtp", false));
    }
};

}  // namespace JigsawTest
