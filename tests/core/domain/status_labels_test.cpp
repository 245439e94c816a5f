/*
 * Tests statusLabel, which turns a status code into a label in the language of the shared,
 * writable statusLabelLocale(). TearDown resets it to "pt", so a test that switches to English
 * cannot change the results of later tests.
 */
#include "core/domain/status_labels.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

class StatusLabels : public ::testing::Test {
protected:
    void TearDown() override { statusLabelLocale() = QStringLiteral("pt"); }
};

} // namespace

TEST_F(StatusLabels, Portuguese) {
    // Codes are trimmed and upper-case codes match the table. Paid_Late gets no label and is shown
    // as given. Null, blank text and "null" give the dash, and a number is shown as its text.
    const std::pair<Json, const char*> cases[] = {
        {Json(), "—"},
        {Json(""), "—"},
        {Json("   "), "—"},
        {Json("null"), "—"},
        {Json("PAID"), "Pago"},
        {Json(" written_off "), "Abatido ao activo"},
        {Json("available"), "Disponível"},
        {Json("restoring"), "Em reposição"},
        {Json("annual"), "Anual"},
        {Json("Paid_Late"), "Paid_Late"},
        {Json(" Paid_Late "), "Paid_Late"},
        {Json(404), "404"},
    };
    for (const auto& [value, label] : cases) {
        EXPECT_EQ(statusLabel(value), QString::fromUtf8(label)) << value.dump();
    }
    EXPECT_EQ(statusLabel(QStringLiteral("review")), QStringLiteral("Em revisão"));
    EXPECT_EQ(statusLabel("dismissed"), QStringLiteral("Arquivado"));
}

TEST_F(StatusLabels, EnglishWhenTheLocaleBeginsWithEn) {
    // Any locale beginning with "en" gives English, while "pt_PT" stays Portuguese.
    for (const char* locale : {"en", "en_US"}) {
        statusLabelLocale() = QString::fromUtf8(locale);
        const std::pair<const char*, const char*> cases[] = {
            {"PAID", "Paid"},
            {"written_off", "Written off"},
            {"in_progress", "In progress"},
            {"REVIEW", "In review"},
            {"biweekly", "Biweekly"},
            {"partial", "Partial"},
            {"Paid_Late", "Paid_Late"},
            {"null", "—"},
        };
        for (const auto& [value, label] : cases) {
            EXPECT_EQ(statusLabel(value), QString::fromUtf8(label)) << locale << " " << value;
        }
    }
    statusLabelLocale() = QStringLiteral("pt_PT");
    EXPECT_EQ(statusLabel("written_off"), QStringLiteral("Abatido ao activo"));
}
