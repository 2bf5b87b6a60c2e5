# cmake -DINPUT=file.ttf -DOUTPUT=out.cpp -DNAME=file.ttf -P embed_font.cmake
# Writes the bytes of INPUT as the array zemb::kEmbeddedFontData.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
# 32 bytes per line: "0xAB," for each byte.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.tmp
"// Generated from ${NAME} at build time; do not edit.\n"
"#include \"platform/font/embedded_font.h\"\n\n"
"namespace zemb {\n\n"
"alignas(8) const unsigned char kEmbeddedFontData[] = {\n${bytes}\n};\n"
"const std::size_t kEmbeddedFontSize = ${size};\n"
"const char* const kEmbeddedFontName = \"${NAME}\";\n\n"
"}  // namespace zemb\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
