// The content sources of content/ and their embedded bytes, for the tests.
#pragma once

#include <string>
#include <vector>

#include "content/embedded.h"

namespace zemb::test {

struct ContentSource {
    std::string path;    // absolute path of the .zsrc file
    EmbeddedBytes bytes; // what the build embedded for it
};

// The four texture groups, then the six scenes.
std::vector<ContentSource> contentSources();
// The whole file as text.
std::string readText(const std::string& path);

}  // namespace zemb::test
