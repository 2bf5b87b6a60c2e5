#!/usr/bin/python3
"""The embedded text face, cut down to what the text operator can draw.

The operator's text is 8-bit Windows-1252 (platform/font/cp1252.cpp): this
keeps the glyphs of the code page's 251 characters (and those their accented
forms are made of, and .notdef with its outline, which undefined bytes draw)
with fontTools' subsetter. The outlines, advances, metrics, names and hinting
stay as they are, so the kept glyphs draw the same pixels as the full face
with FreeType, stb_truetype and GDI; the shaping tables (the rasterisers place
glyph after glyph by advance), the glyph names and the other scripts go.

Usage: subset-face.py FULL.ttf OUT.ttf   (Debian's python3-fonttools)
"""
import sys

from fontTools import subset


def cp1252_code_points():
    """Unicode of every byte the code page defines (its five holes left out)."""
    points = set()
    for byte in range(256):
        try:
            points.add(ord(bytes([byte]).decode("cp1252")))
        except UnicodeDecodeError:
            pass
    return sorted(points)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: subset-face.py FULL.ttf OUT.ttf\n")
        return 2
    full, out = argv[1], argv[2]
    options = subset.Options()
    options.notdef_outline = True       # undefined bytes draw .notdef's box
    options.hinting = True              # FreeType and GDI run the face's instructions
    options.layout_features = []        # no shaping: glyphs go by their advances
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "kern", "FFTM"]
    options.name_IDs = ["*"]            # the family GDI looks the face up by, copyright and licence
    options.prune_unicode_ranges = False
    options.glyph_names = False
    font = subset.load_font(full, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=cp1252_code_points())
    subsetter.subset(font)
    subset.save_font(font, out, options)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
