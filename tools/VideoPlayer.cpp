/*
 * Plays a video file, or a still picture under an alpha video, inside a GUI image window. The
 * constructor only makes a paused clock and a hidden window; files are opened by OpenFiles, from
 * Update once the window is shown or from Play. Update advances the clock, lets the videos decode
 * up to its time and has ConvertFrame write the new picture through VideoFrameConverter into the
 * frame texture's image. The clock, the play state and the frame texture are shared by all these
 * steps, and a null frame texture means that the player is not ready. A hidden player gives up its
 * textures but keeps its videos open, so that it can be shown again.
 */
#include "tools/VideoPlayer.h"

#include <algorithm>
#include <utility>

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/ShaderTextures.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureImage.h"
#include "engine/graphics/TextureManager.h"
#include "engine/graphics/Vertex.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "tools/SoundLibrary.h"
#include "tools/VideoFile.h"
#include "tools/VideoFrameConverter.h"
#include "tools/VideoPlayerState.h"

namespace GameTools {

namespace {

using CorvaneEngine::ToWideString;

// A requested size with neither side above this counts as not given, and CreateTextures takes the
// video's own size.
constexpr float kNoSize = 0.0001f;
// Image pixel layout of words A << 24 | R << 16 | G << 8 | B, copied to textures unchanged.
constexpr int32_t kFramePixelFormat = 5;

// Numbers the players, so that every frame texture has a name of its own.
uint32_t nextPlayerNumber = 0;

// Drops the text when there is no message manager.
void LogWarning(const std::u16string& text) {
    if (CorvaneEngine::MessageManager* log = CorvaneEngine::MessageManager::Instance()) log->PrintWarning(text);
}

std::u16string SizeWarning(const std::string& name, uint32_t width, uint32_t height, uint32_t videoWidth,
                           uint32_t videoHeight, const char16_t* what) {
    return u"VideoPlayer: " + std::u16string(what) + u" '" + ToWideString(name) + u"' size (" +
           ToWideString(VideoPlayer::FormatSize(width, height)) + u") is not equal to video size (" +
           ToWideString(VideoPlayer::FormatSize(videoWidth, videoHeight)) + u")'!";
}

// Goes by the name alone and is case-sensitive: "intro.ogv" passes, "intro.OGV" and a name without
// a dot do not. OpenFiles treats every name that fails as a still picture.
bool HasVideoExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && name.compare(dot + 1, std::string::npos, "ogv") == 0;
}

// A picture is used only while no seek is under way and the video is open or playing. A video
// marked kFinished yields none, so frames must be converted before that state is set.
bool ConvertsFrames(const VideoFile& video) {
    return video.GetSeekPhase() == VideoFile::kSeekIdle &&
           (video.GetState() == VideoFile::kOpen || video.GetState() == VideoFile::kPlaying);
}

}  // namespace

// textureName_ is built from the member diffuseName_, because the parameter has been moved from by
// then; the member must stay declared ahead of textureName_.
VideoPlayer::VideoPlayer(SoundLibrary* sounds, std::string soundName, std::string diffuseName, std::string alphaName,
                         std::string maskName, const CorvaneEngine::Vector2& position,
                         const CorvaneEngine::Vector2& size, CorvaneEngine::GUIWindow* parent)
    : sounds_(sounds),
      soundName_(std::move(soundName)),
      diffuseName_(std::move(diffuseName)),
      alphaName_(std::move(alphaName)),
      maskName_(std::move(maskName)),
      requestedSize_(size),
      parent_(parent),
      textureName_(diffuseName_ + "#" + CorvaneEngine::UIntToString(nextPlayerNumber++)) {
    // The timer manager makes the clock when there is one; otherwise the player owns a plain
    // timer. The destructor asks the same question to choose between DestroyTimer and delete.
    if (CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance()) {
        clock_ = timers->CreateTimer(true, 0.0f);
    } else {
        clock_ = new CorvaneEngine::Timer();
    }
    // The clock stands at 0 until Play resumes it.
    clock_->Pause();
    clock_->SetTime(0.0f);
    const CorvaneEngine::ShaderDescriptor plain;
    window_ = CorvaneEngine::GUIManager::Instance()->CreateImageWindow(position, size, nullptr, &plain, parent_);
    // Hidden until CreateTextures has given the window a frame texture to show.
    window_->visible = false;
    window_->UpdateVisible();
}

VideoPlayer::~VideoPlayer() {
    // Without the GUI manager its lists have deleted the window already.
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    // The null pointer also makes ReleaseTextures, reached through CloseAll, leave the window
    // alone.
    if (gui == nullptr) window_ = nullptr;
    CloseAll();
    if (CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance()) {
        timers->DestroyTimer(clock_);
    } else {
        delete clock_;
    }
    if (gui != nullptr && gui->GetWindows().Remove(window_)) delete window_;
}

std::string VideoPlayer::FormatSize(uint32_t width, uint32_t height) {
    return CorvaneEngine::UIntToString(width) + " " + CorvaneEngine::UIntToString(height);
}

// The part of the power-of-two texture that the video fills. A 640 x 480 video lies in a 1024 x
// 512 texture, which gives (0.625, 0.9375).
CorvaneEngine::Vector2 VideoPlayer::TextureExtent(uint32_t width, uint32_t height) {
    return CorvaneEngine::Vector2{
        static_cast<float>(width) / static_cast<float>(CorvaneEngine::TextureImage::NextPowerOfTwo(width)),
        static_cast<float>(height) / static_cast<float>(CorvaneEngine::TextureImage::NextPowerOfTwo(height))};
}

// Hands out the image only while it has the size and depth CreateTextures gave it. The converter
// writes 32-bit words straight into its rows, so any other layout must not get through.
CorvaneEngine::Image* VideoPlayer::GetFrameImage() const {
    if (frameTexture_ == nullptr) return nullptr;
    CorvaneEngine::Image* image = frameTexture_->GetImage().GetColourImage();
    const uint32_t width = CorvaneEngine::TextureImage::NextPowerOfTwo(videoWidth_);
    const uint32_t height = CorvaneEngine::TextureImage::NextPowerOfTwo(videoHeight_);
    if (image == nullptr || !image->HasPixels() || image->GetBits() != 32 || image->GetWidth() != width ||
        image->GetHeight() != height) {
        return nullptr;
    }
    return image;
}

// Ready means a frame texture plus each video that the chosen setup needs, in state kOpen or a
// later one; the test relies on the order of VideoFile's states. A still picture needs only the
// alpha video, a packed video only the diffuse one.
bool VideoPlayer::IsReady() const {
    if (frameTexture_ == nullptr) return false;
    const auto opened = [](const std::unique_ptr<VideoFile>& video) {
        return video != nullptr && video->GetState() >= VideoFile::kOpen;
    };
    if (stillPictureFlag_) return alphaName_.empty() || opened(alpha_);
    if (packed_) return diffuseName_.empty() || opened(diffuse_);
    if (!alphaName_.empty() && !opened(alpha_)) return false;
    return diffuseName_.empty() || opened(diffuse_);
}

// Leaves the video at time 0 with a picture decoded, which OpenFiles then converts.
void VideoPlayer::Prepare(VideoFile& video) {
    video.Start();
    video.Seek(0.0);
    video.DecodeUntil(true, 0.0);
}

// Chooses between still picture, packed video and separate videos. Each branch keeps the same
// order: the video gives the size, the size shapes the textures, and the mask is fitted to both.
// Calling it again is cheap when the player is ready, and Play does so each time. Videos that are
// already open are reused, so after a hidden spell only the textures are rebuilt and the videos
// rewound.
void VideoPlayer::OpenFiles() {
    // The same name for both means one file that carries colour in its left half and alpha in its
    // right.
    packed_ = alphaName_ == diffuseName_;
    if (!HasVideoExtension(diffuseName_)) stillPictureFlag_ = true;
    if (IsReady()) return;
    if (stillPictureFlag_) {
        if (alphaName_.empty()) {
            LogWarning(u"VideoPlayer: video_alpha_file is not set for diffuse_file '" + ToWideString(diffuseName_) +
                       u")'!");
            return;
        }
        if (!alpha_) alpha_ = std::make_unique<VideoFile>(alphaName_);
        videoWidth_ = alpha_->GetCodedWidth();
        videoHeight_ = alpha_->GetCodedHeight();
        CreateTextures(requestedSize_);
        LoadMask();
        LoadDiffuseImage();
        Prepare(*alpha_);
    } else if (packed_) {
        if (!diffuse_) diffuse_ = std::make_unique<VideoFile>(diffuseName_);
        videoWidth_ = diffuse_->GetCodedWidth();
        videoHeight_ = diffuse_->GetCodedHeight();
        CreateTextures(VideoSize());
        LoadMask();
        Prepare(*diffuse_);
    } else {
        if (!diffuse_) diffuse_ = std::make_unique<VideoFile>(diffuseName_);
        if (!alphaName_.empty() && !alpha_) {
            alpha_ = std::make_unique<VideoFile>(alphaName_);
            // Checked only when the alpha video is first opened. A different size is no more than
            // a warning: pixels beyond the alpha picture come out transparent.
            WarnAlphaVideoSize();
        }
        videoWidth_ = diffuse_->GetCodedWidth();
        videoHeight_ = diffuse_->GetCodedHeight();
        CreateTextures(requestedSize_);
        LoadMask();
        Prepare(*diffuse_);
        if (alpha_) Prepare(*alpha_);
    }
    // Puts the first picture into the texture at once, before anything plays.
    ConvertFrame();
}

void VideoPlayer::WarnAlphaVideoSize() const {
    if (alpha_->GetCodedWidth() == diffuse_->GetCodedWidth() &&
        alpha_->GetCodedHeight() == diffuse_->GetCodedHeight()) {
        return;
    }
    LogWarning(SizeWarning(alphaName_, alpha_->GetCodedWidth(), alpha_->GetCodedHeight(), diffuse_->GetCodedWidth(),
                           diffuse_->GetCodedHeight(), u"Alpha video"));
}

// Builds the frame image, its texture and a blended shader, and hangs them on the window's model.
// frameTexture_ is set only after every step that can fail, so an early return leaves it null and
// the player unready.
void VideoPlayer::CreateTextures(const CorvaneEngine::Vector2& size) {
    if (frameTexture_ != nullptr) ReleaseTextures();
    CorvaneEngine::ShaderManager* shaders = CorvaneEngine::ShaderManager::Instance();
    if (shaders == nullptr) return;
    const uint32_t width = CorvaneEngine::TextureImage::NextPowerOfTwo(videoWidth_);
    const uint32_t height = CorvaneEngine::TextureImage::NextPowerOfTwo(videoHeight_);
    auto image = std::make_unique<CorvaneEngine::Image>();
    if (!image->Create(width, height, 32, true, 0, kFramePixelFormat)) return;
    // The texture area outside the video stays transparent black.
    std::fill(image->GetPixels(), image->GetPixels() + image->GetByteSize(), uint8_t{0});
    // Opaque black inside a transparent one-pixel frame.
    if (videoHeight_ > 2) {
        // In a 4 x 4 video this makes rows 1 and 2, columns 1 and 2 opaque.
        for (uint32_t row = 1; row + 1 < videoHeight_; ++row) {
            auto* pixels = reinterpret_cast<uint32_t*>(image->Row(row));
            // Written as x + 1 < width because width - 1 would wrap round for a width of 0.
            for (uint32_t x = 1; x + 1 < videoWidth_; ++x) pixels[x] = 0xFF000000u;
        }
    }
    // The image passes to the texture here; from now on it is reached through
    // frameTexture_->GetImage().
    CorvaneEngine::Texture2D* texture =
        shaders->GetTextureManager()->CreateTextureFromImage(textureName_, std::move(image), false, false);
    if (texture == nullptr) return;

    CorvaneEngine::ShaderDescriptor descriptor;
    descriptor.AddTextureStage(textureName_, false, true);
    descriptor.alphaBlend = true;
    descriptor.sourceBlend = 4;
    descriptor.destinationBlend = 5;
    CorvaneEngine::Shader* material = shaders->CreateShader(CorvaneEngine::ShaderManager::kNoLifetime, descriptor,
                                                            CorvaneEngine::ShaderManager::kListed, true, true);
    // Stage 0, slot 0 is also where HasTexture looks.
    material->GetStageStates()[0].textures->SetSlot(0, texture);

    // One side above the limit is enough: (200, 0) is used as it stands, (0, 0) becomes the
    // video's size.
    const bool sized = size.x > kNoSize || size.y > kNoSize;
    window_->SetSize(sized ? size : VideoSize());
    CorvaneEngine::Model* model = window_->GetModel();
    if (model == nullptr) {
        shaders->DeleteShader(material);
        return;
    }
    model->SetShader(*material);
    frameTexture_ = texture;
    // The window follows the player's own flag only now that it has something to show.
    window_->visible = visible;
    window_->UpdateVisible();
    shaders->DeleteShader(material);
    SetTextureCoordinates(TextureExtent(videoWidth_, videoHeight_));
}

// Makes the quad show only the video's corner of the texture. With an extent of (0.625, 0.9375)
// corner (1, 1) gets exactly those coordinates and corner (0, 0) stays at 0. They are computed
// from the positions and not from the old coordinates, so repeated calls do not shrink them
// further.
void VideoPlayer::SetTextureCoordinates(const CorvaneEngine::Vector2& extent) {
    CorvaneEngine::Model* model = window_->GetModel();
    CorvaneEngine::VertexBuffer* vertices = model != nullptr ? model->GetUnclippedVertexBuffer() : nullptr;
    if (vertices == nullptr || !vertices->IsColoured() || vertices->GetVertexCount() < 4) return;
    auto* quad = reinterpret_cast<CorvaneEngine::ColoredVertex*>(vertices->Lock(0, 4));
    // The unit quad's corners: (x, y) is the local corner.
    for (int i = 0; i < 4; ++i) {
        quad[i].u = quad[i].x * extent.x;
        quad[i].v = quad[i].y * extent.y;
    }
    vertices->Unlock();
}

// Returns null when the picture cannot be loaded. A picture of another size is scaled to the
// video's, so videoWidth_ and videoHeight_ must be set before the call.
std::unique_ptr<CorvaneEngine::Image> VideoPlayer::LoadFitted(const std::string& name) const {
    auto picture = std::make_unique<CorvaneEngine::Image>();
    if (!picture->Load(name) || !picture->HasPixels()) return nullptr;
    if (picture->GetWidth() != videoWidth_ || picture->GetHeight() != videoHeight_) {
        // The warning comes before the resize, while the picture still reports its loaded size.
        LogWarning(
            SizeWarning(name, picture->GetWidth(), picture->GetHeight(), videoWidth_, videoHeight_, u"Mask image"));
        picture->Resize(videoWidth_, videoHeight_);
    }
    return picture;
}

// Turns the mask picture into the byte plane that VideoFrameConverter::Mask reads. If loading
// fails the plane stays empty, and ConvertInto falls back to the packed or plain conversion.
void VideoPlayer::LoadMask() {
    if (maskName_.empty()) return;
    maskPicture_ = LoadFitted(maskName_);
    maskPlane_.clear();
    // The size is tested again because LoadFitted does not check the outcome of its resize; the
    // copy below reads exactly this many pixels.
    if (!maskPicture_ || maskPicture_->GetWidth() != videoWidth_ || maskPicture_->GetHeight() != videoHeight_) {
        maskPicture_.reset();
        return;
    }
    // One byte per pixel, each pixel's first byte, whatever the picture's depth.
    const uint32_t step = maskPicture_->GetBytesPerPixel();
    const size_t count = static_cast<size_t>(videoWidth_) * videoHeight_;
    maskPlane_.resize(count);
    const uint8_t* in = maskPicture_->GetPixels();
    // Reads the pixels as one run without gaps between rows. A 24-bit pixel (200, 10, 10) gives a
    // mask value of 200.
    for (size_t i = 0; i < count; ++i) maskPlane_[i] = in[i * step];
    CorvaneEngine::Image* frame = GetFrameImage();
    // With an alpha video the alpha comes from there, and the mask is not written into the frame.
    if (alpha_ || frame == nullptr) return;
    // Gives the image the mask's alpha before any frame is converted; byte 3 of a little-endian
    // word is A. The values go in unscaled, while the converter later makes (255 * 255) >> 8 = 254
    // out of 255.
    for (uint32_t row = 0; row < videoHeight_; ++row) {
        uint8_t* out = frame->Row(row);
        for (uint32_t x = 0; x < videoWidth_; ++x)
            out[x * 4 + 3] = maskPlane_[static_cast<size_t>(row) * videoWidth_ + x];
    }
}

// Loads once and keeps the picture until Update or CloseAll drops it. After a failed load the
// pointer stays null, so the next call tries again.
void VideoPlayer::LoadDiffuseImage() {
    if (!stillPictureFlag_ || diffuseName_.empty() || stillPicture_) return;
    stillPicture_ = LoadFitted(diffuseName_);
}

void VideoPlayer::ReleaseTextures() {
    // Cleared even without a window, so that IsReady and GetFrameImage stop counting on the
    // texture.
    frameTexture_ = nullptr;
    if (window_ == nullptr) return;
    if (CorvaneEngine::Model* model = window_->GetModel()) {
        // A descriptor without a texture stage takes the texture off the model and keeps the same
        // blending.
        CorvaneEngine::ShaderDescriptor empty;
        empty.alphaBlend = true;
        empty.sourceBlend = 4;
        empty.destinationBlend = 5;
        empty.Apply(*model);
    }
    window_->visible = false;
    window_->UpdateVisible();
}

// The file names, the play state and the clock are left as they are, so OpenFiles can open the
// same files anew.
void VideoPlayer::CloseAll() {
    ReleaseTextures();
    maskPicture_.reset();
    maskPlane_.clear();
    stillPicture_.reset();
    diffuse_.reset();
    alpha_.reset();
    if (sounds_ != nullptr && !soundName_.empty()) sounds_->StopSound(soundName_, false, 0.5f);
}

// Asks the window's material and not frameTexture_, so Update also notices a material that has
// lost its texture.
bool VideoPlayer::HasTexture() const {
    CorvaneEngine::Model* model = window_->GetModel();
    CorvaneEngine::Shader* material = model != nullptr ? model->GetMaterial() : nullptr;
    if (material == nullptr || material->GetStageStates().empty()) return false;
    const CorvaneEngine::ShaderTextures* textures = material->GetStageStates()[0].textures;
    return textures != nullptr && textures->GetSlot(0) != nullptr;
}

// Does nothing until a video exists; ConvertInto depends on this check.
void VideoPlayer::ConvertFrame() {
    if (!diffuse_ && !alpha_) return;
    CorvaneEngine::Image* frame = GetFrameImage();
    if (frame == nullptr) return;
    // Only the video's corner of the frame image ever changes; each row goes to the texture
    // as soon as it is converted, while it is still in the cache.
    frameTexture_->UploadPartWhileWriting(videoWidth_, videoHeight_,
                                          [&](const CorvaneEngine::Texture2D::RowFinished& finished) {
                                              // Calls finished for each row in order, from the
                                              // first. The mipmaps follow the last row, since they
                                              // are computed from the whole image.
                                              ConvertInto(*frame, finished);
                                              frameTexture_->GetImage().GenerateMipmaps();
                                          });
}

// Picks the source of alpha by priority: alpha video, then mask, then the packed right half, then
// fully opaque. A mask given for a packed video therefore wins over its alpha half.
void VideoPlayer::ConvertInto(CorvaneEngine::Image& frame, const std::function<void(uint32_t)>& finished) const {
    const VideoFrameConverter converter(videoWidth_, videoHeight_);
    if (diffuse_) {
        if (alpha_) {
            // Both videos must have a usable picture. If one is still seeking, the frame keeps its
            // old pixels.
            if (ConvertsFrames(*diffuse_) && ConvertsFrames(*alpha_)) {
                converter.AlphaVideo(diffuse_->GetPicture(), alpha_->GetPicture(), alpha_->GetPictureOffsetX(), frame,
                                     finished);
            }
        } else if (ConvertsFrames(*diffuse_)) {
            if (!maskPlane_.empty()) {
                converter.Mask(diffuse_->GetPicture(), maskPlane_, frame, finished);
            } else if (packed_) {
                converter.PackedAlpha(diffuse_->GetPicture(), frame, finished);
            } else {
                converter.Plain(diffuse_->GetPicture(), frame, finished);
            }
        }
    } else if (stillPictureFlag_ && stillPicture_ && ConvertsFrames(*alpha_)) {
        // Without diffuse_ there must be an alpha_, because ConvertFrame returns when both are
        // missing.
        converter.StillPicture(*stillPicture_, alpha_->GetPicture(), alpha_->GetPictureOffsetX(), frame, finished);
    }
}

// For a packed video this is the full width, alpha half included.
CorvaneEngine::Vector2 VideoPlayer::VideoSize() const {
    return CorvaneEngine::Vector2{static_cast<float>(videoWidth_), static_cast<float>(videoHeight_)};
}

// The video whose end decides between looping and stopping; null while it is not open.
VideoFile* VideoPlayer::MainVideo() const { return stillPictureFlag_ ? alpha_.get() : diffuse_.get(); }

// Takes a plain function pointer, so only lambdas without captures fit.
void VideoPlayer::ForEachVideo(void (*action)(VideoFile&)) {
    if (diffuse_) action(*diffuse_);
    if (alpha_) action(*alpha_);
}

// Works in a fixed order: open the files, rebuild lost textures, advance playback, and last drop
// the textures of a hidden window.
void VideoPlayer::Update() {
    const bool shown = window_->GetEffectiveAlpha() > CorvaneEngine::GUIWindow::kAlphaThreshold;
    if (!IsReady()) {
        // A hidden player that is not ready opens no files, and its clock is not updated here even
        // if it is playing.
        if (!shown) return;
        OpenFiles();
    }
    // Textures only for a player with a video: a still picture without its alpha video
    // stays unready and warns again at the next update.
    if (shown && !HasTexture() && (diffuse_ || alpha_)) {
        CreateTextures(requestedSize_);
        LoadMask();
        // The still picture was dropped with the textures.
        LoadDiffuseImage();
        // Stop leaves the videos kFinished, a state ConvertsFrames refuses. They are started just
        // long enough to convert their first picture and are then marked finished again.
        if (state_ == kStopped) {
            ForEachVideo([](VideoFile& video) {
                video.Start();
                video.DecodeUntil(true, 0.0);
            });
            ConvertFrame();
            ForEachVideo([](VideoFile& video) {
                if (video.GetState() >= VideoFile::kOpen) video.SetState(VideoFile::kFinished);
            });
        }
    }
    // suspended holds playback still without changing state_.
    if (state_ == kPlaying && !suspended) {
        clock_->Update();
        const double time = clock_->time;
        if (diffuse_) diffuse_->speed = speed;
        if (alpha_) alpha_->speed = speed;
        // Both results are stored before they are combined below; an || of the calls themselves
        // would skip the alpha video whenever the diffuse one had a frame.
        const bool diffuseFrame = diffuse_ && diffuse_->DecodeUntil(false, time);
        const bool alphaFrame = alpha_ && alpha_->DecodeUntil(false, time);
        // After a seek the first call only reports the frame the seek decoded.
        if (diffuse_) diffuse_->DecodeUntil(false, time);
        if (alpha_) alpha_->DecodeUntil(false, time);
        VideoFile* main = MainVideo();
        bool restarted = false;
        if (main != nullptr && main->GetState() == VideoFile::kFinished) {
            if (loop) {
                // The seeks bring both videos and the clock back to 0 while state_ stays kPlaying.
                SeekDiffuse(0.0);
                SeekAlpha(0.0);
                Play();
                // The frame flags belong to the run that has just ended. The picture decoded by
                // the seek is reported by DecodeUntil at the next update and converted then.
                restarted = true;
            } else {
                // This marks the videos kFinished, so a conversion below finds no picture to use
                // and the last one stays in the frame.
                Stop();
            }
        }
        // Converts only when a video has moved on to a new frame and the window can be seen.
        if (!restarted && (diffuseFrame || alphaFrame) && shown && (diffuse_ || (stillPictureFlag_ && alpha_))) {
            ConvertFrame();
        }
    }
    // The videos stay open; OpenFiles makes the textures and pictures again once the window is
    // shown.
    if (!shown && HasTexture()) {
        ReleaseTextures();
        maskPicture_.reset();
        stillPicture_.reset();
    }
}

// Starts from 0 after a stop and goes on from the current position after a pause. For a player
// already playing it only makes sure that the files are open.
void VideoPlayer::Play() {
    OpenFiles();
    if (state_ == kPlaying) return;
    if (state_ == kStopped) {
        SeekDiffuse(0.0);
        SeekAlpha(0.0);
    }
    if (state_ == kPaused || state_ == kStopped) {
        const VideoFile* main = (stillPictureFlag_ || !diffuse_) ? alpha_.get() : diffuse_.get();
        // Read after the seeks above, so a stopped player gets the time of the rewound video. The
        // clock must agree with the video, because Update decodes up to the clock's time.
        const double time = main != nullptr ? main->GetCurrentTime() : 0.0;
        // Negative and tiny times count as 0.
        clock_->SetTime(time >= 0.0001 ? static_cast<float>(time) : 0.0f);
        ForEachVideo([](VideoFile& video) { video.Start(); });
    }
    if (sounds_ != nullptr && !soundName_.empty()) sounds_->PlaySound(soundName_, false, 0.2f);
    clock_->Resume();
    state_ = kPlaying;
}

// Works only on a playing player. The videos need no call of their own, since Update decodes only
// in state kPlaying.
void VideoPlayer::Pause() {
    if (state_ != kPlaying) return;
    clock_->Pause();
    if (sounds_ != nullptr && !soundName_.empty()) sounds_->PauseSound(soundName_, false, 0.5f);
    state_ = kPaused;
}

void VideoPlayer::Stop() {
    if (state_ == kStopped) return;
    clock_->Pause();
    clock_->SetTime(0.0f);
    ForEachVideo([](VideoFile& video) {
        // The rewind comes before the state is set, so that the video ends up kFinished. Nothing
        // is decoded or converted here.
        video.Seek(0.0);
        if (video.GetState() >= VideoFile::kOpen) video.SetState(VideoFile::kFinished);
    });
    if (sounds_ != nullptr && !soundName_.empty()) sounds_->StopSound(soundName_, false, 0.5f);
    state_ = kStopped;
}

// Decodes up to the target at once, so that a picture for that time is at hand. The clock is set
// even when there is no diffuse video.
void VideoPlayer::SeekDiffuse(double time) {
    if (diffuse_) {
        diffuse_->Seek(time);
        diffuse_->DecodeUntil(true, time);
    }
    clock_->SetTime(static_cast<float>(time));
}

// Sets the same clock as SeekDiffuse; when both are called, the later call decides its time.
void VideoPlayer::SeekAlpha(double time) {
    if (alpha_) {
        alpha_->Seek(time);
        alpha_->DecodeUntil(true, time);
    }
    clock_->SetTime(static_cast<float>(time));
}

// A missing video is stored as time 0 with its flag false. The record holds no file names, so it
// must be loaded into a player made with the same ones.
void VideoPlayer::SaveState(VideoPlayerState& record) const {
    record.diffuseTime = diffuse_ ? diffuse_->GetCurrentTime() : 0.0;
    record.alphaTime = alpha_ ? alpha_->GetCurrentTime() : 0.0;
    record.speed = speed;
    // Stored as a number that LoadState compares with the same enum, so the values of the states
    // must not change while older records are still read.
    record.state = static_cast<uint32_t>(state_);
    record.hasDiffuse = diffuse_ != nullptr;
    record.hasAlpha = alpha_ != nullptr;
    record.loop = loop;
}

void VideoPlayer::LoadState(const VideoPlayerState& record) {
    speed = record.speed;
    // The seeks act only on videos that are already open; for the others they just set the clock.
    if (record.hasDiffuse) SeekDiffuse(record.diffuseTime);
    if (record.hasAlpha) SeekAlpha(record.alphaTime);
    switch (record.state) {
        case kPlaying:
            Play();
            break;
        case kStopped:
            Stop();
            break;
        case kPaused:
            Pause();
            break;
        // An unknown state number leaves the player in the state it is in.
        default:
            break;
    }
    loop = record.loop;
}

}  // namespace GameTools
