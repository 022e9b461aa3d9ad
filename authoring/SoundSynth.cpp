/*
 * Synthesises a sound from an XML description and writes it as Ogg Vorbis or WAV. Synthesise goes
 * over the child elements twice: first to read the voices into notes and find the length, then,
 * with the buffer allocated, to render. The renderers add their samples to the shared buffer
 * through Mix, so parts overlap freely. Reverb comes after the mixing, and the volume limit and
 * closing fade come last, because they need the finished signal. WriteFile loads the description,
 * calls Synthesise and picks the encoder from the output's extension.
 */
#include "authoring/SoundSynth.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "authoring/DescriptionValues.h"
#include "authoring/ValueNoise.h"
#include "authoring/VorbisWriter.h"
#include "authoring/WavWriter.h"

namespace Authoring {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Values = DescriptionValues;

// One sine cycle in a table, read with linear interpolation: cheap enough for chords of
// many partials over a whole track.
class SineTable {
public:
    SineTable() {
        // The extra last entry repeats the start of the cycle, so reading index + 1 works in the
        // last step of the table too.
        for (size_t i = 0; i <= kSize; ++i) table_[i] = static_cast<float>(std::sin(kTwoPi * i / kSize));
    }
    // The sine of a phase given in cycles.
    float operator()(double cycles) const {
        // Only the fraction of the phase counts, so phases may grow without limit. A phase of 2.25
        // cycles lands on entry 1024, the top of the wave.
        const double position = (cycles - std::floor(cycles)) * kSize;
        const size_t index = static_cast<size_t>(position);
        const float t = static_cast<float>(position - static_cast<double>(index));
        return table_[index] + (table_[index + 1] - table_[index]) * t;
    }

private:
    static constexpr size_t kSize = 4096;
    std::array<float, kSize + 1> table_;
};

const SineTable& Sine() {
    static const SineTable table;
    return table;
}

// Where parts are mixed: frames at a rate, with equal-power panning.
class Mix {
public:
    // Keeps a reference, so the buffer must outlive the mixer and have its final size before parts
    // are added.
    explicit Mix(PcmBuffer& buffer) : buffer_(buffer) {}

    uint32_t Rate() const { return buffer_.rate; }
    size_t FrameAt(double seconds) const { return static_cast<size_t>(std::max(0.0, seconds) * buffer_.rate); }
    size_t Frames() const { return buffer_.Frames(); }

    void Add(size_t frame, float value, float pan) {
        // Frames beyond the end are dropped, so a part that runs past a shorter "length" is simply
        // cut off.
        if (frame >= buffer_.Frames()) return;
        float* out = &buffer_.samples[frame * buffer_.channels];
        if (buffer_.channels == 1) {
            out[0] += value;
            return;
        }
        // Maps pan from -1 to 1 onto a quarter circle, so the squares of the two gains always add
        // up to 2. In the centre both gains are 0.707 * 1.414 = 1; fully left they are 1.414 and
        // 0.
        const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * std::numbers::pi_v<float> / 4.0f;
        out[0] += value * std::cos(angle) * std::numbers::sqrt2_v<float>;
        out[1] += value * std::sin(angle) * std::numbers::sqrt2_v<float>;
    }

private:
    PcmBuffer& buffer_;
};

// One pitch with its times in seconds and its frequency in Hz. A chord becomes several notes with
// the same start.
struct Note {
    std::string instrument;
    double start = 0.0;
    double duration = 0.0;
    double frequency = 0.0;
    float volume = 1.0f;
    float pan = 0.0f;
    uint32_t index = 0;  // seeds the pluck's noise
};

// Seconds an instrument keeps sounding after its note ends.
double Tail(const std::string& instrument) {
    // FramesOf, the release envelopes and the length worked out in Synthesise share these values.
    // If they differed, notes would end with a click or be cut off.
    if (instrument == "pad") return 1.2;
    if (instrument == "pluck") return 1.5;
    if (instrument == "bell") return 2.5;
    if (instrument == "bass") return 0.25;
    return 0.1;
}

// The frames a note sounds for: from its start through its instrument's tail.
struct NoteFrames {
    size_t first, count;
};
NoteFrames FramesOf(const Mix& mix, const Note& note) {
    // A bass note of 1 second at 44100 Hz gets 1.25 * 44100 = 55125 frames.
    return {mix.FrameAt(note.start), static_cast<size_t>((note.duration + Tail(note.instrument)) * mix.Rate())};
}

void RenderPad(Mix& mix, const Note& note) {
    const double tail = Tail(note.instrument);
    // A short note uses half its duration, so it still reaches full level before the release
    // begins.
    const double attack = std::min(0.35, note.duration / 2.0);
    const auto [first, count] = FramesOf(mix, note);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / mix.Rate();
        double envelope = std::min(1.0, t / attack);
        // Past the note's end the level falls along a square curve that reaches 0 at the end of
        // the tail.
        if (t > note.duration) envelope *= std::pow(1.0 - (t - note.duration) / tail, 2.0);
        float value = 0.0f;
        for (int harmonic = 1; harmonic <= 5; ++harmonic) {
            const double f = note.frequency * harmonic;
            const float weight = 1.0f / std::pow(static_cast<float>(harmonic), 1.6f);
            // Two oscillators a quarter of a percent above and below the pitch drift in and out of
            // step, about 2.2 times a second for the first harmonic at 440 Hz. Higher harmonics
            // are weaker: the second has a weight of about 0.33.
            value += weight * 0.5f * (Sine()(f * 1.0025 * t) + Sine()(f * 0.9975 * t + 0.25));
        }
        mix.Add(first + i, value * static_cast<float>(envelope) * note.volume * 0.4f, note.pan);
    }
}

// A plucked string: a burst of noise circulating through a delay line that softens it.
void RenderPluck(Mix& mix, const Note& note) {
    // The seed comes from the note's index, so a description gives the same sound each time while
    // its notes start from different noise.
    RandomSequence random(note.index * 7919u + 17u);
    // The length of the line sets the pitch: 440 Hz at 44100 Hz needs 100 samples. Two is the
    // least for which averaging with the next sample does something.
    const size_t period = std::max<size_t>(2, static_cast<size_t>(std::lround(mix.Rate() / note.frequency)));
    std::vector<float> line(period);
    for (float& sample : line) sample = random.Range(-1.0f, 1.0f);
    const auto [first, count] = FramesOf(mix, note);
    const size_t fade = mix.Rate() / 20;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = i % period;
        const float value = line[at];
        // Each pass averages a sample with its neighbour, which takes away high frequencies first,
        // and loses a little level. The note therefore grows duller as it dies away.
        line[at] = 0.996f * 0.5f * (line[at] + line[(at + 1) % period]);
        // Written as a sum because count - fade would wrap around for a note shorter than the
        // fade, which lasts a twentieth of a second.
        const float envelope = i + fade > count ? static_cast<float>(count - i) / fade : 1.0f;
        mix.Add(first + i, value * envelope * note.volume * 0.5f, note.pan);
    }
}

void RenderBell(Mix& mix, const Note& note) {
    // Partials that are not whole multiples of the pitch give the metallic sound.
    static constexpr double kRatios[] = {1.0, 2.0, 2.76, 5.4, 8.93};
    static constexpr float kWeights[] = {1.0f, 0.6f, 0.4f, 0.25f, 0.15f};
    const auto [first, count] = FramesOf(mix, note);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / mix.Rate();
        const double attack = std::min(1.0, t / 0.002);
        // Falls in a straight line to 0 over the whole note and tail, so the slow decay of the
        // lowest partial is not cut off at the end.
        const double end = 1.0 - static_cast<double>(i) / count;
        float value = 0.0f;
        for (size_t k = 0; k < std::size(kRatios); ++k) {
            // Higher partials die away faster: the first decays at a rate of 1.2 per second and
            // the fifth at 7.2.
            value += kWeights[k] * Sine()(note.frequency * kRatios[k] * t) *
                     static_cast<float>(std::exp(-t * (1.2 + 1.5 * static_cast<double>(k))));
        }
        mix.Add(first + i, value * static_cast<float>(attack * end) * note.volume * 0.35f, note.pan);
    }
}

void RenderBass(Mix& mix, const Note& note) {
    const double tail = Tail(note.instrument);
    const auto [first, count] = FramesOf(mix, note);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / mix.Rate();
        // After a rise of 10 milliseconds the level sinks from full towards 0.6 while the note is
        // held.
        double envelope = std::min(1.0, t / 0.01) * (0.6 + 0.4 * std::exp(-t * 2.0));
        if (t > note.duration) envelope *= 1.0 - (t - note.duration) / tail;
        const float value = Sine()(note.frequency * t) + 0.25f * Sine()(2.0 * note.frequency * t) +
                            0.1f * Sine()(3.0 * note.frequency * t);
        mix.Add(first + i, value * static_cast<float>(envelope) * note.volume * 0.6f, note.pan);
    }
}

void RenderSine(Mix& mix, const Note& note) {
    const double tail = Tail(note.instrument);
    const auto [first, count] = FramesOf(mix, note);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / mix.Rate();
        double envelope = std::min(1.0, t / 0.01);
        if (t > note.duration) envelope *= 1.0 - (t - note.duration) / tail;
        mix.Add(first + i, Sine()(note.frequency * t) * static_cast<float>(envelope) * note.volume * 0.5f, note.pan);
    }
}

// The names must match those in Tail and in the list of ReadVoice. A name that is only in that
// list would sound as a sine with the shortest tail.
void RenderNote(Mix& mix, const Note& note) {
    if (note.instrument == "pad") return RenderPad(mix, note);
    if (note.instrument == "pluck") return RenderPluck(mix, note);
    if (note.instrument == "bell") return RenderBell(mix, note);
    if (note.instrument == "bass") return RenderBass(mix, note);
    RenderSine(mix, note);
}

// "C4" -> 261.63 Hz; letters A to G, then '#' or 'b', then the octave.
double NoteFrequency(const pugi::xml_node& node, const std::string& name) {
    // Semitones above C, indexed by letter from A. Octaves begin at C, so A and B have the highest
    // numbers.
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') Values::Fail(node, "bad note \"" + name + "\"");
    int semitone = kSemitones[name[0] - 'A'];
    size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        --semitone;
        ++at;
    }
    // Exactly one digit must remain, so octaves run from 0 to 9.
    if (at >= name.size() || name.find_first_not_of("0123456789", at) != std::string::npos || name.size() - at > 1) {
        Values::Fail(node, "bad note \"" + name + "\"");
    }
    // C4 gives 12 * 5 + 0 = 60, nine semitones below A4, which is 69 and 440 Hz. A flat may go
    // below the octave: Cb4 gives 59, the same as B3.
    const int midi = 12 * (std::stoi(name.substr(at)) + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Reads a voice's notes: tokens "NOTES/BEATS" (one beat when "/BEATS" is left out),
// NOTES being "-" or note names joined by '+'; "|" tokens mark bars and are skipped.
void ReadVoice(const pugi::xml_node& node, std::vector<Note>& notes) {
    static const char* const kInstruments[] = {"pad", "pluck", "bell", "bass", "sine"};
    const std::string instrument = node.attribute("instrument").as_string("sine");
    if (std::find_if(std::begin(kInstruments), std::end(kInstruments),
                     [&](const char* known) { return instrument == known; }) == std::end(kInstruments)) {
        Values::Fail(node, "unknown instrument \"" + instrument + "\"");
    }
    // One beat in seconds, 0.667 at the default tempo. The tempo is held to at least 1 to avoid a
    // division by zero.
    const double beat = 60.0 / std::max(1.0f, Values::Number(node, "tempo", 90.0f));
    double time = Values::Number(node, "start", 0.0f);
    const float volume = Values::Number(node, "volume", 0.5f);
    const float pan = Values::Number(node, "pan", 0.0f);
    const std::string text = node.child_value();
    size_t position = 0;
    // At tempo 60, "C4+E4/2 - G4" starts C4 and E4 at 0 for 2 seconds, rests for one and starts G4
    // at 3. Notes and rests both move the time on; bar marks do not.
    while ((position = text.find_first_not_of(" \t\r\n", position)) != std::string::npos) {
        const size_t end = std::min(text.find_first_of(" \t\r\n", position), text.size());
        const std::string token = text.substr(position, end - position);
        position = end;
        if (token == "|") continue;
        const size_t slash = token.find('/');
        double beats = 1.0;
        if (slash != std::string::npos) {
            char* after = nullptr;
            beats = std::strtod(token.c_str() + slash + 1, &after);
            // The negated test also refuses "not a number", and "C4/" fails because nothing after
            // the slash reads as 0.
            if (*after != '\0' || !(beats > 0.0) || beats > 64.0) Values::Fail(node, "bad length in \"" + token + "\"");
        }
        const std::string chord = token.substr(0, slash);
        if (chord != "-") {
            size_t start = 0;
            // The loop still runs when start equals the size, so the empty name after a trailing
            // '+' reaches NoteFrequency and is refused there.
            while (start <= chord.size()) {
                const size_t plus = std::min(chord.find('+', start), chord.size());
                notes.push_back({instrument, time, beats * beat, NoteFrequency(node, chord.substr(start, plus - start)),
                                 volume, pan, static_cast<uint32_t>(notes.size())});
                start = plus + 1;
            }
        }
        time += beats * beat;
    }
}

// A tone whose pitch glides exponentially from `frequency` to `to`.
void RenderTone(Mix& mix, const pugi::xml_node& node) {
    const double start = Values::Number(node, "start", 0.0f);
    const double length = Values::Required(node, "length");
    const double from = Values::Required(node, "frequency");
    const double to = Values::Number(node, "to", static_cast<float>(from));
    if (!(from > 0.0) || !(to > 0.0) || !(length > 0.0)) Values::Fail(node, "frequencies and length must be above 0");
    const std::string shape = node.attribute("shape").as_string("sine");
    if (shape != "sine" && shape != "triangle" && shape != "square") {
        Values::Fail(node, "unknown shape \"" + shape + "\"");
    }
    // The lower limits on attack and release keep the envelope's divisions away from zero.
    const double attack = std::max(0.0005f, Values::Number(node, "attack", 0.005f));
    const double release = std::max(0.0005f, Values::Number(node, "release", static_cast<float>(length / 2)));
    const float volume = Values::Number(node, "volume", 0.5f);
    const float pan = Values::Number(node, "pan", 0.0f);
    const size_t first = mix.FrameAt(start);
    const size_t count = static_cast<size_t>(length * mix.Rate());
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / mix.Rate();
        // Adding up the frequency sample by sample keeps the phase continuous while the pitch
        // moves. A glide from 400 to 100 Hz passes 200 Hz at half its length.
        phase += from * std::pow(to / from, t / length) / mix.Rate();
        const double cycle = phase - std::floor(phase);
        float value = Sine()(phase);
        // The triangle climbs from -1 to 1 in the first half of the cycle and falls back in the
        // second.
        if (shape == "triangle") value = static_cast<float>(cycle < 0.5 ? 4.0 * cycle - 1.0 : 3.0 - 4.0 * cycle);
        if (shape == "square") value = cycle < 0.5 ? 0.6f : -0.6f;
        const double envelope = std::min(1.0, t / attack) * std::clamp((length - t) / release, 0.0, 1.0);
        mix.Add(first + i, value * static_cast<float>(envelope) * volume, pan);
    }
}

// White noise through a high-pass at `low` Hz and a low-pass gliding from `high` to `to_high` Hz.
void RenderNoise(Mix& mix, const pugi::xml_node& node) {
    RandomSequence random(static_cast<uint32_t>(Values::Number(node, "seed", 1.0f)));
    const double start = Values::Number(node, "start", 0.0f);
    const double length = Values::Required(node, "length");
    if (!(length > 0.0)) Values::Fail(node, "length must be above 0");
    const float low = Values::Number(node, "low", 200.0f);
    const float high = Values::Number(node, "high", 4000.0f);
    const float highEnd = Values::Number(node, "to_high", high);
    const double attack = std::max(0.0005f, Values::Number(node, "attack", 0.01f));
    const double release = std::max(0.0005f, Values::Number(node, "release", static_cast<float>(length / 2)));
    const float volume = Values::Number(node, "volume", 0.5f);
    const float pan = Values::Number(node, "pan", 0.0f);
    const float rate = static_cast<float>(mix.Rate());
    // The share of its state the high-pass keeps from one sample to the next: 200 Hz at 44100 Hz
    // gives about 0.972.
    const float highPass = std::exp(-2.0f * std::numbers::pi_v<float> * low / rate);
    float lowState = 0.0f, highState = 0.0f, previous = 0.0f;
    const size_t first = mix.FrameAt(start);
    const size_t count = static_cast<size_t>(length * mix.Rate());
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / mix.Rate();
        // The cutoff moves in a straight line, so the low-pass factor has to be worked out again
        // for each sample.
        const float cutoff = high + (highEnd - high) * static_cast<float>(t / length);
        const float lowPass = 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * cutoff / rate);
        const float white = random.Range(-1.0f, 1.0f);
        lowState += lowPass * (white - lowState);
        // The high-pass works on the low-pass output and needs its change since the last sample,
        // so previous may be updated only afterwards.
        highState = highPass * (highState + lowState - previous);
        previous = lowState;
        const double envelope = std::min(1.0, t / attack) * std::clamp((length - t) / release, 0.0, 1.0);
        mix.Add(first + i, highState * static_cast<float>(envelope) * volume * 2.0f, pan);
    }
}

// A small room: four damped comb filters and two all-pass filters per channel.
void ApplyReverb(PcmBuffer& sound, const pugi::xml_node& node) {
    const float wet = std::clamp(Values::Number(node, "mix", 0.2f), 0.0f, 1.0f);
    const float size = std::clamp(Values::Number(node, "size", 0.7f), 0.1f, 1.0f);
    static constexpr float kCombMilliseconds[] = {29.7f, 37.1f, 41.1f, 43.7f};
    static constexpr float kAllPassMilliseconds[] = {5.0f, 1.7f};
    const size_t frames = sound.Frames();
    for (uint32_t channel = 0; channel < sound.channels; ++channel) {
        // The second channel's delays are 0.8 milliseconds longer, so the two sides of the room
        // differ.
        const float spread = 0.8f * static_cast<float>(channel);
        std::vector<float> dry(frames), wetSignal(frames, 0.0f);
        for (size_t i = 0; i < frames; ++i) dry[i] = sound.samples[i * sound.channels + channel];
        for (float milliseconds : kCombMilliseconds) {
            // A size of 0.7 turns the first comb into 41.58 milliseconds, or 1834 samples at 44100
            // Hz. The added sample also keeps the line from being empty, which the remainder below
            // could not take.
            std::vector<float> line(static_cast<size_t>((milliseconds * size * 2.0f + spread) * sound.rate / 1000.0f) +
                                    1);
            float damped = 0.0f;
            for (size_t i = 0; i < frames; ++i) {
                const size_t at = i % line.size();
                const float delayed = line[at];
                // Smooths what is fed back, so echoes lose their high frequencies as they repeat.
                damped = delayed * 0.6f + damped * 0.4f;
                // The feedback is at most 0.95 for a size of 1, so the echoes die away. The combs
                // run side by side, each on the dry signal.
                line[at] = dry[i] + damped * (0.7f + 0.25f * size);
                wetSignal[i] += delayed * 0.25f;
            }
        }
        for (float milliseconds : kAllPassMilliseconds) {
            std::vector<float> line(static_cast<size_t>((milliseconds + spread) * sound.rate / 1000.0f) + 1);
            for (size_t i = 0; i < frames; ++i) {
                const size_t at = i % line.size();
                const float delayed = line[at];
                line[at] = wetSignal[i] + delayed * 0.5f;
                // Uses the value just stored in the line, so the order of these two lines matters.
                // The all-pass filters run one after the other, on the summed combs.
                wetSignal[i] = delayed - 0.5f * line[at];
            }
        }
        for (size_t i = 0; i < frames; ++i) {
            // Even a full mix keeps half of the dry signal. The buffer does not grow, so echoes
            // beyond its end are lost.
            sound.samples[i * sound.channels + channel] = dry[i] * (1.0f - 0.5f * wet) + wetSignal[i] * wet;
        }
    }
}

}  // namespace

PcmBuffer SoundSynth::Synthesise(const pugi::xml_node& sound) {
    if (std::string(sound.name()) != "sound") throw std::runtime_error("the description's root is not <sound>");
    PcmBuffer buffer;
    buffer.rate = static_cast<uint32_t>(Values::Number(sound, "rate", 44100.0f));
    buffer.channels = static_cast<uint32_t>(Values::Number(sound, "channels", 2.0f));
    if (buffer.rate < 8000 || buffer.rate > 96000 || buffer.channels < 1 || buffer.channels > 2) {
        Values::Fail(sound, "rate must be 8000 to 96000 and channels 1 or 2");
    }
    std::vector<Note> notes;
    double end = 0.0;
    // The first pass rejects unknown elements and finds when the last part ends, which must be
    // known before the buffer is allocated.
    for (const pugi::xml_node& child : sound.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string name = child.name();
        if (name == "voice") {
            ReadVoice(child, notes);
        } else if (name == "tone" || name == "noise") {
            const float childEnd = Values::Number(child, "start", 0.0f) + Values::Required(child, "length");
            end = std::max(end, static_cast<double>(childEnd));
        } else if (name != "reverb") {
            Values::Fail(child, "unknown element");
        }
    }
    for (const Note& note : notes) end = std::max(end, note.start + note.duration + Tail(note.instrument));
    // An explicit length replaces the computed one and may cut parts off or leave room for the
    // reverb, which does not count towards the end.
    const double length = Values::Number(sound, "length", static_cast<float>(end));
    if (!(length > 0.0) || length > 600.0) Values::Fail(sound, "the sound must last 0 to 600 seconds");
    // Whole frames are counted before multiplying by the channels, so the last frame is complete.
    buffer.samples.assign(static_cast<size_t>(length * buffer.rate) * buffer.channels, 0.0f);

    Mix mix(buffer);
    for (const Note& note : notes) RenderNote(mix, note);
    for (const pugi::xml_node& child : sound.children()) {
        const std::string name = child.name();
        if (name == "tone") RenderTone(mix, child);
        if (name == "noise") RenderNoise(mix, child);
    }
    // Reverb acts on the full mix wherever it stands in the description, and several of them apply
    // in turn.
    for (const pugi::xml_node& reverb : sound.children("reverb")) ApplyReverb(buffer, reverb);

    // Master volume, kept below full scale, and a short fade so that the end does not click.
    float peak = 0.0f;
    for (float sample : buffer.samples) peak = std::max(peak, std::abs(sample));
    float gain = Values::Number(sound, "volume", 0.9f);
    // The gain is lowered only when the loudest sample would pass 0.98: a peak of 1.4 at volume
    // 0.9 would give 1.26, so the gain becomes 0.7. Silence never gets here, so the peak is not 0
    // in the division.
    if (peak * gain > 0.98f) gain = 0.98f / peak;
    const size_t frames = buffer.Frames();
    const size_t fade = std::min(frames, static_cast<size_t>(buffer.rate / 100));
    for (size_t i = 0; i < frames; ++i) {
        // The last hundredth of a second falls in a straight line, at 44100 Hz from 441/442 down
        // to 1/442.
        const float edge = i + fade >= frames ? static_cast<float>(frames - i) / static_cast<float>(fade + 1) : 1.0f;
        for (uint32_t c = 0; c < buffer.channels; ++c) buffer.samples[i * buffer.channels + c] *= gain * edge;
    }
    return buffer;
}

float SoundSynth::Quality(const pugi::xml_node& sound) { return Values::Number(sound, "quality", 0.3f); }

void SoundSynth::WriteFile(const std::filesystem::path& description, const std::filesystem::path& output) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(description.c_str());
    if (!parsed) throw std::runtime_error(description.string() + ": " + parsed.description());
    try {
        const pugi::xml_node root = document.document_element();
        const PcmBuffer sound = Synthesise(root);
        const std::string extension = output.extension().string();
        if (extension == ".ogg") {
            VorbisWriter::WriteTo(output, sound, Quality(root));
        } else if (extension == ".wav") {
            WavWriter::WriteTo(output, sound);
        } else {
            // Thrown within the try block, so this message also gets the description's path in
            // front.
            throw std::runtime_error("the output must end in .ogg or .wav");
        }
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(description.string() + ": " + error.what());
    }
}

}  // namespace Authoring
