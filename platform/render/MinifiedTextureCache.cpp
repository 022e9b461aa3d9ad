/*
 * Builds smaller copies of textures by averaging the source area under each output texel, and
 * keeps them by content stamp and size. Find looks for a kept copy first; on a miss it turns down
 * enlargements and textures whose content keeps changing, then averages, evicts old copies and
 * stores the new one. Callers share ownership, so a copy dropped from the list lives on while
 * someone still holds it.
 */
#include "platform/render/MinifiedTextureCache.h"

#include <algorithm>
#include <cstring>

namespace Platform {

namespace {

// How much of each source texel lies in each output texel along one side: output texel j
// covers source texels [j * scale, (j + 1) * scale) with scale = sourceSide / side.
struct Footprint {
    uint32_t first = 0;
    std::vector<double> weights;  // per source texel from `first`, summing to one
};

// Texels cut by a boundary count in part on both sides. For 5 source texels into 2, scale is 2.5:
// the first output takes texels 0 to 2 with weights 0.4, 0.4 and 0.2, the second starts at texel 2
// with 0.2, 0.4 and 0.4.
std::vector<Footprint> Footprints(uint32_t sourceSide, uint32_t side) {
    std::vector<Footprint> footprints(side);
    const double scale = static_cast<double>(sourceSide) / side;
    for (uint32_t j = 0; j < side; ++j) {
        const double begin = j * scale, end = std::min<double>((j + 1) * scale, sourceSide);
        Footprint& footprint = footprints[j];
        footprint.first = static_cast<uint32_t>(begin);
        for (uint32_t i = footprint.first; i < sourceSide && i < end; ++i) {
            const double covered = std::min<double>(i + 1, end) - std::max<double>(i, begin);
            footprint.weights.push_back(covered / (end - begin));
        }
    }
    return footprints;
}

// Premultiplied channels (blue, green, red, alpha) of one texel, as fractions of 255.
struct Sum {
    double channels[4] = {0, 0, 0, 0};

    // Weighting colour by alpha keeps the colour of transparent texels out of the average. Half
    // opaque red and half transparent green sum to alpha 127.5 and red 32512.5, with no green;
    // Texel divides back to red 255 and alpha 128.
    void Add(uint32_t texel, double weight) {
        const double alpha = (texel >> 24) * weight;
        for (int c = 0; c < 3; ++c) channels[c] += ((texel >> (8 * c)) & 255) * alpha;
        channels[3] += alpha;
    }
    void Add(const Sum& other, double weight) {
        for (int c = 0; c < 4; ++c) channels[c] += other.channels[c] * weight;
    }
    uint32_t Texel() const {
        const double alpha = channels[3];
        uint32_t out = static_cast<uint32_t>(std::clamp(alpha + 0.5, 0.0, 255.0)) << 24;
        // Without alpha there is no colour to recover, and the division below would be by zero.
        if (alpha <= 0) return out;
        for (int c = 0; c < 3; ++c) {
            out |= static_cast<uint32_t>(std::clamp(channels[c] / alpha + 0.5, 0.0, 255.0)) << (8 * c);
        }
        return out;
    }
};

}  // namespace

std::vector<uint32_t> MinifiedTextureCache::AreaAverage(const DeviceTexture& source, uint32_t width, uint32_t height) {
    const uint32_t sourceWidth = source.Width(), sourceHeight = source.Height();
    const uint32_t* texels = source.Texels(0);
    const std::vector<Footprint> columns = Footprints(sourceWidth, width), rows = Footprints(sourceHeight, height);
    // Across first, each source row once; then down.
    std::vector<Sum> across(static_cast<size_t>(width) * sourceHeight);
    // A source texel's share of an output texel is its column weight times its row weight, so two
    // passes give the same average as one over the whole area. The sums stay unrounded between
    // them.
    for (uint32_t y = 0; y < sourceHeight; ++y) {
        const uint32_t* row = texels + static_cast<size_t>(y) * sourceWidth;
        for (uint32_t x = 0; x < width; ++x) {
            Sum& sum = across[static_cast<size_t>(y) * width + x];
            for (size_t k = 0; k < columns[x].weights.size(); ++k)
                sum.Add(row[columns[x].first + k], columns[x].weights[k]);
        }
    }
    std::vector<uint32_t> out(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            Sum sum;
            for (size_t k = 0; k < rows[y].weights.size(); ++k) {
                sum.Add(across[static_cast<size_t>(rows[y].first + k) * width + x], rows[y].weights[k]);
            }
            out[static_cast<size_t>(y) * width + x] = sum.Texel();
        }
    }
    return out;
}

std::shared_ptr<DeviceTexture> MinifiedTextureCache::Find(const DeviceTexture& source, uint32_t width,
                                                          uint32_t height) {
    ++uses_;
    const uint64_t stamp = source.ContentStamp();
    for (Copy& copy : copies_) {
        if (copy.stamp == stamp && copy.width == width && copy.height == height) {
            copy.lastUse = uses_;
            return copy.texture;
        }
    }
    if (width == 0 || height == 0 || width > source.Width() || height > source.Height()) return nullptr;
    // Has to stay ahead of the averaging, which a texture with new content every scene would
    // otherwise cost again each time.
    if (ChangesEveryScene(source)) return nullptr;
    const TextureFormat format =
        source.Format() == TextureFormat::X8R8G8B8 ? TextureFormat::X8R8G8B8 : TextureFormat::A8R8G8B8;
    auto texture = std::make_shared<DeviceTexture>(width, height, 1, format);
    LockedRect locked;
    if (texture->LockRect(0, locked) != RenderResult::Ok) return nullptr;
    const std::vector<uint32_t> texels = AreaAverage(source, width, height);
    for (uint32_t y = 0; y < height; ++y) {
        // Rows are copied one at a time because the locked pitch may differ from width * 4 bytes.
        std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch,
                    texels.data() + static_cast<size_t>(y) * width, size_t{width} * 4);
    }
    texture->UnlockRect(0);
    MakeRoom(uint64_t{width} * height);
    copies_.push_back(Copy{stamp, width, height, uses_, texture});
    return texture;
}

// Notes the texture's content in this scene; true when it is new in this scene and was new in
// the scene before too. Only draws that find no copy are seen here.
bool MinifiedTextureCache::ChangesEveryScene(const DeviceTexture& source) {
    // Looked up by identity, since the stamp changes with the content.
    auto sighting = std::find_if(sightings_.begin(), sightings_.end(),
                                 [&](const Sighting& seen) { return seen.identity == source.Identity(); });
    if (sighting == sightings_.end()) {
        if (sightings_.size() >= kKeptSightings) {
            sightings_.erase(std::min_element(sightings_.begin(), sightings_.end(),
                                              [](const Sighting& a, const Sighting& b) { return a.scene < b.scene; }));
        }
        sightings_.push_back(Sighting{source.Identity(), source.ContentStamp(), scene_, 1});
        return false;
    }
    const bool changed = sighting->stamp != source.ContentStamp();
    if (sighting->scene != scene_) {
        const bool previousScene = sighting->scene + 1 == scene_;
        // A texture first met in scene 10 starts at 1. New content in scene 11 makes it 2, and
        // Find gives no copy; the same content again in scene 12 resets it to 0. New content after
        // a skipped scene starts over at 1. Further changes within one scene leave the count
        // alone.
        sighting->changedScenes = !changed ? 0 : previousScene ? sighting->changedScenes + 1 : 1;
    }
    sighting->stamp = source.ContentStamp();
    sighting->scene = scene_;
    return sighting->changedScenes >= 2;
}

// Drops the least recently used copies until one more of `texels` fits.
void MinifiedTextureCache::MakeRoom(uint64_t texels) {
    auto held = [this] {
        uint64_t sum = 0;
        for (const Copy& copy : copies_) sum += uint64_t{copy.width} * copy.height;
        return sum;
    };
    // Stops at an empty list at the latest, so a copy larger than the whole budget is still
    // stored, alone.
    while (!copies_.empty() && (copies_.size() >= kKeptCopies || held() + texels > kMaxKeptTexels)) {
        auto oldest = std::min_element(copies_.begin(), copies_.end(),
                                       [](const Copy& a, const Copy& b) { return a.lastUse < b.lastUse; });
        copies_.erase(oldest);
    }
}

}  // namespace Platform
