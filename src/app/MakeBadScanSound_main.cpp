// Build step: writes the bad-scan alert's sound, BadScan.WAV, beside the program: a falling
// two-note tone of 0.4 seconds (880 Hz, then 587 Hz), 16-bit mono PCM at 22 050 Hz, every player
// reads it. Made here rather than kept as a binary file, so what it sounds like is in the source.
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kNoteSeconds = 0.2;
constexpr double kFadeSeconds = 0.005;   // each note's edges, so they start and end without a click
constexpr double kLevel = 0.5;           // of full scale

void PutLe(std::vector<unsigned char> &out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void PutTag(std::vector<unsigned char> &out, const char *tag)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(tag[i]));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tb_make_badscan_sound <file>\n");
        return 2;
    }
    std::vector<int16_t> samples;
    const int perNote = static_cast<int>(kRate * kNoteSeconds);
    const int fade = static_cast<int>(kRate * kFadeSeconds);
    for (const double hz : {880.0, 587.33}) {
        for (int i = 0; i < perNote; ++i) {
            const double edge = std::min({1.0, double(i) / fade, double(perNote - 1 - i) / fade});
            const double v = kLevel * edge * std::sin(2 * std::numbers::pi * hz * i / kRate);
            samples.push_back(static_cast<int16_t>(std::lround(v * 32767)));
        }
    }
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<unsigned char> wav;
    PutTag(wav, "RIFF");
    PutLe(wav, 36 + dataBytes, 4);
    PutTag(wav, "WAVE");
    PutTag(wav, "fmt ");
    PutLe(wav, 16, 4);              // the format block's size
    PutLe(wav, 1, 2);               // PCM
    PutLe(wav, 1, 2);               // mono
    PutLe(wav, kRate, 4);
    PutLe(wav, kRate * 2, 4);       // bytes a second
    PutLe(wav, 2, 2);               // bytes a sample
    PutLe(wav, 16, 2);              // bits a sample
    PutTag(wav, "data");
    PutLe(wav, dataBytes, 4);
    for (const int16_t s : samples) PutLe(wav, static_cast<uint16_t>(s), 2);

    std::FILE *f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(wav.data(), 1, wav.size(), f) != wav.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "tb_make_badscan_sound: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
