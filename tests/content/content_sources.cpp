/*
 * Pairs each content source file under content/ in the source tree with the bytes the build
 * embedded for it, texture groups first and then scenes, and reads a file whole as text.
 */
#include "content_sources.h"

#include <fstream>
#include <iterator>

namespace zemb::test {

std::vector<ContentSource> contentSources() {
    const std::string root = std::string(ZEMB_SOURCE_DIR) + "/content/";
    std::vector<ContentSource> out;
    for (int g = 0; g < kContentTextureGroups; ++g)
        out.push_back({root + "textures/group" + std::to_string(g) + ".zsrc", textureGroupFile(g)});
    // Scene files are numbered from 1, so stream p comes from the file partp+1.
    for (int p = 0; p < kPartCount; ++p)
        out.push_back({root + "scenes/part" + std::to_string(p + 1) + ".zsrc", sceneStream(p)});
    return out;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace zemb::test
