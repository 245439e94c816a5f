#pragma once

#include <QString>

// Text for searching without regard to letter case or accents: decomposed (NFD), stripped of its
// non-spacing marks and case-folded, so "Conceição" and "CONCEICAO" both give "conceicao",
// "İ" gives "i" and "ß" gives "ss" (as full case folding has it). Blanks and every other
// character stay as they are. Compare folded texts with folded texts only.
QString foldedText(const QString& text);
