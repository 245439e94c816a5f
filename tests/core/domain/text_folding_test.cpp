#include "core/domain/text_folding.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

QString u(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

TEST(TextFolding, CaseAndAccentsFoldAwayEverythingElseStays) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"MiXeD 123 -_/", "mixed 123 -_/"},
        {"Ç", "c"},
        {"ã", "a"},
        {"ÁÀÂÃÄ éèêë ÍÌÎÏ óòôõö ÚÙÛÜ ç", "aaaaa eeee iiii ooooo uuuu c"},
        {"Ação Crédito", "acao credito"},
        {"Conceição  MACUÁCUA", "conceicao  macuacua"},
        {"ß", "ss"},
        {"ẞ", "ss"},
        {"Straße", "strasse"},
        {"İstanbul", "istanbul"},
        {"e\xCC\x81", "e"},         // an accent already apart from its letter
        {"Ñandú Øre", "nandu øre"}, // a letter with a stroke is a letter of its own
        {"ΆΣΤΥ", "αστυ"},
        {"\xE2\x80\x94 1ª 2º", "\xE2\x80\x94 1ª 2º"},
        {"\xF0\x9D\x90\x80\xF0\x9F\x98\x80", "\xF0\x9D\x90\x80\xF0\x9F\x98\x80"}, // outside the BMP
        {"a\xF0\x9D\x85\xA7"
         "b",
         "ab"}, // a non-spacing mark outside the BMP goes too
    };
    for (const auto& [text, folded] : cases) {
        EXPECT_EQ(foldedText(u(text)), u(folded)) << text;
    }
}

// Latin-1 texts fold by a table of their characters: each folds as a text that must decompose
// (one holding a character past Latin-1) would fold it.
TEST(TextFolding, Latin1TextsFoldAsDecomposedTextsDo) {
    QString every;
    for (int c = 1; c < 256; ++c) {
        every += QChar(char16_t(c));
    }
    const QString beyond = u("ā");
    EXPECT_EQ(foldedText(every + beyond), foldedText(every) + QStringLiteral("a"));
    EXPECT_EQ(foldedText(u("João · Crítico ÀÇÑ ß µ")), u("joao · critico acn ss μ"));
}
