#include "zizozudmodels.h"

#include <cstring>

namespace {

// Z-Multi: four sizes, two stills; 1366 makes rows of 4098 bytes, so every
// row is padded. Z-Large: big frames at a low rate; Z-Large30: the same
// sizes at a full rate, to measure what big frames cost the program. Z-Tiny:
// frames small enough to check byte by byte. Z-Bare: a model with no resolutions.
const ZizozudModelInfo Models[] = {
    {{"Z-Multi", 0, 4, 2, {{2048, 1536}, {1920, 1080}, {1366, 768}, {640, 480}}}, 3, 12, 100, 500, 100, 30},
    {{"Z-HD", 0, 3, 0, {{1920, 1080}, {1280, 720}, {640, 480}}}, 3, 8, 100, 800, 100, 30},
    {{"Z-Large", 0, 3, 3, {{4096, 3000}, {2048, 1500}, {1024, 750}}}, 2, 12, 100, 1600, 100, 5},
    {{"Z-Large30", 0, 3, 3, {{4096, 3000}, {2048, 1500}, {1024, 750}}}, 2, 12, 100, 1600, 100, 30},
    {{"Z-Tiny", 0, 3, 1, {{5, 4}, {7, 3}, {2, 2}}}, 3, 8, 100, 400, 100, 30},
    {{"Z-Bare", 0, 0, 0, {}}, 0, 8, 100, 100, 100, 30},
};

}  // namespace

const ZizozudModelInfo* ZizozudModels::find(const std::string& name)
{
    for (const ZizozudModelInfo& m : Models)
        if (name == m.model.name)
            return &m;
    return nullptr;
}
