/*
 * Checks feedbackMessage, which turns failure text, thrown failures and exception pointers into
 * the trimmed text a user is shown, dropping at most one leading type word.
 */
#include "data/application/failure_message.h"
#include "core/domain/failures.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(FeedbackMessage, StripsOneLeadingTypeWord) {
    // Each pair is input then expected result. Only one leading "Exception:" or "ApiFailure:" is
    // removed, so a second type word stays. "FormatException:" is not one of the removed words and
    // is kept whole. Surrounding spaces are trimmed in every case.
    const std::pair<const char*, const char*> cases[] = {
        {"Exception: Falhou", "Falhou"},
        {"ApiFailure: Exception: x", "Exception: x"},
        {"Exception: ApiFailure: x", "ApiFailure: x"},
        {"  Saldo insuficiente.  ", "Saldo insuficiente."},
        {"ApiFailure:    espaços   ", "espaços"},
        {"", ""},
        {"FormatException: x", "FormatException: x"},
    };
    for (const auto& [text, shown] : cases) {
        // Streaming the input names the failing case in the test output.
        EXPECT_EQ(feedbackMessage(QString::fromUtf8(text)), QString::fromUtf8(shown)) << text;
    }
}

TEST(FeedbackMessage, OfThrownFailures) {
    EXPECT_EQ(feedbackMessage(ApiFailure(QStringLiteral(" Sem ligação ao servidor. "), 0)),
              QStringLiteral("Sem ligação ao servidor."));
    EXPECT_EQ(feedbackMessage(FormatError(QStringLiteral("Aspas inválidas no CSV."))),
              QStringLiteral("Aspas inválidas no CSV."));
    // A standard exception's what() text goes through the same stripping as a plain string.
    EXPECT_EQ(feedbackMessage(std::runtime_error("Exception: Falhou")), QStringLiteral("Falhou"));
    EXPECT_EQ(feedbackMessage(std::make_exception_ptr(
                  StateError(QStringLiteral("Não foi possível guardar os dados locais.")))),
              QStringLiteral("Não foi possível guardar os dados locais."));
    // A thrown value that is not an exception, and an empty exception pointer, both give an empty
    // string, not a fallback sentence.
    EXPECT_EQ(feedbackMessage(std::make_exception_ptr(42)), QString());
    EXPECT_EQ(feedbackMessage(std::exception_ptr()), QString());
}
