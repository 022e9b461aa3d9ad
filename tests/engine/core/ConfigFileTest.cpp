/*
 * Checks Config against a real .ini file: what a load applies, what a save writes, and what
 * remains when either fails. The fixture gives each test its own temporary folder and a
 * FileManager. A test that needs a stored file writes it first; Start() then creates the Config,
 * loads the file and registers the later variables, in that order. Lines with names unknown at
 * load time wait inside Config until LaterVariables registers them. The tests read and change
 * values through the pointers that registration hands out.
 */
#include "engine/core/Config.h"

#include "engine/core/FailedSaves.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "platform/system/Utf8.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using CorvaneEngine::Config;
using CorvaneEngine::FileManager;
using CorvaneEngine::MessageManager;
using TestSupport::ReadFileBytes;

// What the game base, the sound library, the cursor and the console register after the
// engine is up, with the defaults this game gives them.
struct LaterVariables {
    bool* pauseOnNoFocus = nullptr;
    bool* showStatistics = nullptr;
    bool* showLayers = nullptr;
    bool* printScriptsMemory = nullptr;
    int32_t* texturesCache = nullptr;
    float* musicVolume = nullptr;
    float* environmentVolume = nullptr;
    float* soundVolume = nullptr;
    float* voiceVolume = nullptr;
    bool* customCursors = nullptr;
    float* consoleAlpha = nullptr;
    float* consoleSize = nullptr;
    float* consoleSpeed = nullptr;
    std::string* consoleKey = nullptr;

    explicit LaterVariables(Config& config) {
        config.RegisterCommand("d_get_used_video_memory_size");
        config.RegisterCommand("d_get_manages_occupation");
        config.RegisterCommand("d_get_loaded_textures");
        // The last argument here, and the first of the two flags of RegisterBool, decides whether
        // the variable is saved. This one and d_print_frame_scripts_memory pass false and are
        // missing from the file that the first-start test expects.
        config.RegisterInt(texturesCache, "32", "d_set_textures_cache", false);
        config.RegisterBool(showStatistics, "0", "d_show_statistics", true, false);
        config.RegisterBool(showLayers, "0", "d_show_layers", true, false);
        config.RegisterBool(pauseOnNoFocus, "1", "d_pause_on_no_focus", true, false);
        config.RegisterCommand("g_update_video_mode");
        config.RegisterBool(printScriptsMemory, "0", "d_print_frame_scripts_memory", false, false);
        config.RegisterFloat(musicVolume, "0.700000", "g_music_volume");
        config.RegisterFloat(environmentVolume, "0.700000", "g_environment_volume");
        config.RegisterFloat(soundVolume, "0.700000", "g_sound_volume");
        config.RegisterFloat(voiceVolume, "0.700000", "g_voice_volume");
        config.RegisterBool(customCursors, "1", "ui_custom_cursors", true, true);
        config.RegisterFloat(consoleAlpha, "0.9500", "ui_console_alpha");
        config.RegisterFloat(consoleSize, "308.0000", "ui_console_size");
        config.RegisterFloat(consoleSpeed, "1000.0000", "ui_console_speed");
        // No default is passed for the key, yet a first start saves it as "~".
        config.RegisterString(consoleKey, "ui_console_key");
    }
};

class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileManager::Instance(new FileManager(Engine(dir_.Path() / "install"), UserFolder(), false));
    }
    // Locals of the test body, such as its Config, are already gone here. The MessageManager is
    // reset too, although only one test sets it, so that its messages do not reach the next test.
    void TearDown() override {
        FileManager::Reset();
        MessageManager::Reset();
    }

    // Turns a native path into the engine's form of it; no engine is made here.
    static std::u16string Engine(const std::filesystem::path& path) {
        return CorvaneEngine::FromNativePath(path.string());
    }
    std::u16string UserFolder() const { return Engine(UserPath()); }
    std::filesystem::path UserPath() const { return dir_.Path() / "Brantwell Games" / "Quillmoor 5 CE"; }
    std::filesystem::path IniPath() const { return UserPath() / "Quillmoor 5 CE.ini"; }
    void WriteIni(const std::string& bytes) const {
        dir_.Write("Brantwell Games/Quillmoor 5 CE/Quillmoor 5 CE.ini", bytes);
    }

    std::unique_ptr<Config> MakeConfig(bool fixFullScreen = false) const {
        return std::make_unique<Config>(UserFolder(), u"Quillmoor 5 CE", false, "1366x768x32", fixFullScreen, true);
    }
    // The engine's start: create, load, then the later registrations.
    std::unique_ptr<Config> Start(bool fixFullScreen = false) {
        auto config = MakeConfig(fixFullScreen);
        // Loading has to come before the later registrations. With the names already registered,
        // the last of several lines for one name would win instead of the first, and nothing would
        // test the waiting lines.
        config->Load();
        // A second Start() in a test replaces these pointers, so later_ belongs to the Config
        // started last.
        later_ = std::make_unique<LaterVariables>(*config);
        return config;
    }

    TestSupport::TempDir dir_;
    std::unique_ptr<LaterVariables> later_;
};

// With no file present every value is a default. Commands and unsaved variables are left out,
// floats get six decimals whatever their default text ("0.9500" becomes 0.950000), and lines end
// in CR LF.
TEST_F(ConfigFileTest, FirstStartSavesEverySavedVariableInNameOrder) {
    auto config = Start();
    ASSERT_TRUE(config->Save());
    EXPECT_EQ(ReadFileBytes(IniPath()),
              "c_invert_mouse 0\r\n"
              "d_pause_on_no_focus 1\r\n"
              "d_show_layers 0\r\n"
              "d_show_statistics 0\r\n"
              "g_environment_volume 0.700000\r\n"
              "g_music_volume 0.700000\r\n"
              "g_sound_volume 0.700000\r\n"
              "g_voice_volume 0.700000\r\n"
              "r_show_faces_edges 0\r\n"
              "r_show_faces_normals 0\r\n"
              "r_show_mip_maps 0\r\n"
              "r_show_octree_nodes 0\r\n"
              "r_texture_anisotropy 1\r\n"
              "r_use_mip_mapping 1\r\n"
              "sc_take_screenshot_format 0\r\n"
              "ui_console_alpha 0.950000\r\n"
              "ui_console_key ~\r\n"
              "ui_console_size 308.000000\r\n"
              "ui_console_speed 1000.000000\r\n"
              "ui_custom_cursors 1\r\n"
              "v_brightness 1.000000\r\n"
              "v_contrast 1.000000\r\n"
              "v_fullscreen 1\r\n"
              "v_gamma 1.000000\r\n"
              "v_vsync 1\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(UserPath()), {}), 1);  // no temporary left
}

TEST_F(ConfigFileTest, LoadAppliesLinesAndKeepsTheRestWaitingForTheirNames) {
    WriteIni(
        "\\\\ written by hand\r\n"
        "v_gamma 2.5\r\n"
        "V_GAMMA 3 \\\\ a registered name: the last line wins\r\n"
        "g_music_volume 0.25\r\n"
        "g_music_volume 0.5\r\n"
        "d_show_layers  1\r\n"
        "d_pause_on_no_focus   0\r\n"
        "\\\\r_texture_anisotropy 8\n"
        "ui_console_key " +
        std::string(5000, 'k') +
        "\r\n"
        "unknown_name 7\r\n"
        "c_invert_mouse yes");
    auto config = Start();
    const Config::EngineVariables& engine = *config->GetEngineVariables();
    EXPECT_EQ(*engine.gamma, 3.0f);
    // Two backslashes right before a name do not keep the line from being applied: the value goes
    // from its default 1 to 8. The lone line feed at its end is accepted as well.
    EXPECT_EQ(*engine.textureAnisotropy, 8);
    EXPECT_FALSE(*engine.invertMouse);
    EXPECT_EQ(*later_->musicVolume, 0.25f);  // a later name: the first line wins
    EXPECT_FALSE(*later_->showLayers);       // two blanks made the name "d_show_layers1"
    EXPECT_FALSE(*later_->pauseOnNoFocus);
    EXPECT_EQ(*later_->consoleKey, std::string(5000, 'k'));

    ASSERT_TRUE(config->Save());
    const std::string saved = ReadFileBytes(IniPath());
    EXPECT_EQ(saved.find("unknown_name"), std::string::npos);
    EXPECT_EQ(saved.find("d_show_layers1"), std::string::npos);
    // The line break in front ties the match to the start of a line, so the tail of a longer name
    // cannot pass for it.
    EXPECT_NE(saved.find("\r\nv_gamma 3.000000\r\n"), std::string::npos);
    EXPECT_NE(saved.find("\r\ng_music_volume 0.250000\r\n"), std::string::npos);
}

TEST_F(ConfigFileTest, CommandInTheFileFiresOnceAndIsNotSaved) {
    WriteIni("exit\r\nd_get_loaded_textures\r\n");
    auto config = Start();
    EXPECT_EQ(config->GetCommandState("d_get_loaded_textures"), 0);  // fired when it registered
    config->Update();
    EXPECT_EQ(config->GetCommandState("exit"), 0);  // the main loop ends after this frame
    // Arms the command again by hand. The next Update() must leave it at 1, which shows that the
    // line in the file fires once and not at each frame.
    config->SetCommandState("exit", 1);
    config->ClearChangedFlags();
    config->Update();
    EXPECT_EQ(config->GetCommandState("exit"), 1);

    ASSERT_TRUE(config->Save());
    EXPECT_EQ(ReadFileBytes(IniPath()).find("exit"), std::string::npos);
    EXPECT_EQ(Start()->GetCommandState("exit"), 1);
}

TEST_F(ConfigFileTest, ResetConfigInTheFileResetsAtTheFirstFrame) {
    WriteIni("v_gamma 2\r\nreset_config\r\ng_voice_volume 0.1\r\n");
    auto config = Start();
    EXPECT_EQ(*config->GetEngineVariables()->gamma, 2.0f);
    EXPECT_EQ(*later_->voiceVolume, 0.1f);
    // The reset waits for this call. Lines before and after reset_config were still applied by the
    // load, and now both go back: gamma from 2 to 1, the voice volume from 0.1 to 0.7.
    config->Update();
    EXPECT_EQ(*config->GetEngineVariables()->gamma, 1.0f);
    EXPECT_EQ(*later_->voiceVolume, 0.7f);
}

TEST_F(ConfigFileTest, UnboundVolumeIsSavedAndComesBackWhenItRegistersAgain) {
    auto config = Start();
    *later_->soundVolume = 0.3f;
    // The variable loses its binding but Config keeps its last value, so the save below still
    // writes 0.3.
    config->UnbindVariable("g_sound_volume");  // the sound library is gone
    ASSERT_TRUE(config->Save());
    EXPECT_NE(ReadFileBytes(IniPath()).find("\r\ng_sound_volume 0.300000\r\n"), std::string::npos);

    auto restarted = Start();
    EXPECT_EQ(*later_->soundVolume, 0.3f);
}

TEST_F(ConfigFileTest, StartSettingsCanFixFullScreenAgainstTheFile) {
    WriteIni("v_fullscreen 0\r\n");
    // The temporary Config lives to the end of the full expression, long enough for its variable
    // to be read.
    EXPECT_FALSE(*Start(false)->GetEngineVariables()->fullScreen);
    EXPECT_TRUE(*Start(true)->GetEngineVariables()->fullScreen);
}

TEST_F(ConfigFileTest, ReadsUtf16FilesByTheirMark) {
    std::u16string text = u"v_gamma 2\r\nui_console_key \u00C4\r\n";
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        // Low byte first, to match the FF FE mark: U+00C4 becomes the bytes C4 00. The loaded key
        // is the single byte C4, not the two bytes of UTF-8.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    WriteIni(bytes);
    auto config = Start();
    EXPECT_EQ(*config->GetEngineVariables()->gamma, 2.0f);
    EXPECT_EQ(*later_->consoleKey, "\xC4");
}

TEST_F(ConfigFileTest, FolderInPlaceOfTheFileGivesDefaults) {
    std::filesystem::create_directories(IniPath());
    auto config = Start();
    EXPECT_EQ(*config->GetEngineVariables()->gamma, 1.0f);
    EXPECT_TRUE(*later_->pauseOnNoFocus);
}

// Limits the size of files this process writes, for as long as it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // a short write instead of a signal
        // Starts from the previous limits so that the hard limit stays as it is. Only the soft
        // limit is lowered, which lets the destructor raise it again without special rights.
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit goes back before the handler; in the other order a write in between could
        // still raise the signal and end the process.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

// A failed save is one line in the log, which names the file and why in the system's words;
// a later save that succeeds leaves no failure standing.
TEST_F(ConfigFileTest, FailedSaveKeepsTheOldFileAndIsLogged) {
    MessageManager::Instance(new MessageManager(u"Quillmoor", u"", false, false, u""));
    CorvaneEngine::FailedSaves::Clear();
    const std::string old = "v_gamma 2.000000\r\n";
    WriteIni(old);
    auto config = Start();
    *config->GetEngineVariables()->gamma = 1.5f;
    {
        // The first three saved lines take 18 + 23 + 17 = 58 bytes, so a limit of 64 cuts the save
        // off in the fourth. The inner scope lifts the limit before the checks, as it holds for
        // the whole process.
        FileSizeLimit limit(64);  // the disk fills up in the middle of the save
        EXPECT_FALSE(config->Save());
    }
    EXPECT_EQ(ReadFileBytes(IniPath()), old);
    ASSERT_EQ(MessageManager::Instance()->GetMessages().size(), 1u);
    EXPECT_EQ(MessageManager::Instance()->GetMessages().back().kind, MessageManager::kError);
    const std::string notSaved = Platform::ToUtf8(MessageManager::Instance()->GetMessages().back().text);
    EXPECT_EQ(notSaved.rfind("\nThe file '" + Platform::ToUtf8(CorvaneEngine::FromNativePath(IniPath().string())) +
                                 "' was not saved: ",
                             0),
              0u)
        << notSaved;
    EXPECT_NE(notSaved.find(" (File too large); it stays as it was"), std::string::npos) << notSaved;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(UserPath()), {}), 1);  // no temporary left

    // The file beside the .ini cannot be made at all.
    std::filesystem::create_directories(UserPath() / "Quillmoor 5 CE.ini.tmp" / "x");
    // A folder with something in it stands where the temporary file belongs, so the save fails
    // before it touches the .ini file.
    EXPECT_FALSE(config->Save());
    EXPECT_EQ(ReadFileBytes(IniPath()), old);

    std::filesystem::remove_all(UserPath() / "Quillmoor 5 CE.ini.tmp");
    ASSERT_TRUE(CorvaneEngine::FailedSaves::Any());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(config->Save());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("' was saved after all"), std::string::npos);
    EXPECT_NE(ReadFileBytes(IniPath()).find("\r\nv_gamma 1.500000\r\n"), std::string::npos);
    EXPECT_FALSE(CorvaneEngine::FailedSaves::Any());
}

TEST_F(ConfigFileTest, EmptyUserFolderKeepsTheFileInTheCurrentFolder) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
    Config config(u"", u"Quillmoor 5 CE", false, "", false, true);
    *config.GetEngineVariables()->gamma = 1.25f;
    // EXPECT and not ASSERT, since an early return would skip restoring the current folder, which
    // the whole process shares, and leave it inside a folder about to be removed.
    EXPECT_TRUE(config.Save());
    Config again(u"", u"Quillmoor 5 CE", false, "", false, true);
    again.Load();
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir_.Path() / "Quillmoor 5 CE.ini"));
    EXPECT_EQ(*again.GetEngineVariables()->gamma, 1.25f);
}

}  // namespace
