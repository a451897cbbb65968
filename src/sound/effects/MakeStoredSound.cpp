// Build-time tool: turns a WAV file into the stored "WaveData.Data" block the program carries.
#include <exception>
#include <fstream>
#include <iostream>

#include "StoredWaveData.h"
#include "UWave.h"
#include "WavImage.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " <sound.wav> <stored block>\n";
        return 2;
    }
    try {
        TWaveData data;
        data.LoadFromFile(argv[1]);
        // A sound the effect player could not play would only be silent at run time; stop here.
        if (data.IsEmpty() ||
            !ParseWavImage({data.Bytes(), static_cast<std::size_t>(data.Size())})) {
            std::cerr << argv[1] << ": not a playable WAV image\n";
            return 1;
        }
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        WriteStoredWaveData(data, out);
        out.close();
        if (!out) {
            std::cerr << argv[2] << ": cannot write\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
