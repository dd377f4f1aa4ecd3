#pragma once

#include <string>
#include <vector>

// image SCORE OUT [--zoom N]: the screen engraving of a score as a picture file, chosen by the
// extension of OUT: .png, .svg and .pdf in full colour, .bmp one-bit, anything else a one-bit PCX.
int RunImage(const std::vector<std::string>& args);
// specimen OUT.pdf|OUT.png: every dictionary entry engraved once, grouped by font, named under it.
int RunSpecimen(const std::vector<std::string>& args);
