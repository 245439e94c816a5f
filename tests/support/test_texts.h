#pragma once

#include <QString>

// A test's text written as UTF-8 (most carry accents), as a QString.
inline QString q(const char* text) {
    return QString::fromUtf8(text);
}

// The member most tests sign in as.
inline const QString kMemberEmail = QStringLiteral("ana@tolvenar.test");
inline const QString kMemberPassword = QStringLiteral("Palavra-Passe 1");
