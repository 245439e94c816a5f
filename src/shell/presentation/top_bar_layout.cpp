/*
 * Pure functions that turn the window width, the route and the signed-in profile map into what the
 * top bar and its account menu show. topBarLayout maps a width and route to a TopBarLayout of
 * flags. topBarBadgeText turns a count into the badge's text. The AccountMenuText helpers read the
 * profile through member, textForm and readBool, and fall back to fixed Portuguese texts when a
 * key is missing or blank.
 */
#include "shell/presentation/top_bar_layout.h"

#include "shell/presentation/side_bar_entries.h"

#include <QRegularExpression>
#include <QStringList>

// Example: width 600 on route "clients" is not narrow, so the text way back and the title show. If
// sideBarBesideContent(600) is false, the drawer button shows too. 600 is below 720, so
// collections is hidden, and below 1280, so the search icon replaces the field.
TopBarLayout topBarLayout(int width, const QString& route) {
    const bool dashboard = route == QLatin1String("dashboard");
    const bool narrow = width < 520;
    const bool wide = sideBarBesideContent(width);
    TopBarLayout layout;
    layout.drawerButton = !wide;
    layout.backText = !dashboard && !narrow;
    layout.backIcon = !dashboard && narrow;
    // Narrow windows never show the title; on the dashboard it is hidden only while the side bar
    // stands beside the content.
    layout.title = !narrow && !(dashboard && wide);
    layout.searchField = width >= 1280;
    layout.searchIcon = !layout.searchField;
    layout.collections = width >= 720;
    layout.themeMenu = !narrow;
    return layout;
}

QString topBarBadgeText(int count) {
    if (count <= 0) {
        return QString();
    }
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

namespace AccountMenuText {

QString name(const Json& profile) {
    const Json& value = member(profile, "name");
    return value.is_null() ? QStringLiteral("Utilizador") : textForm(value);
}

QString email(const Json& profile) {
    const Json& value = member(profile, "email");
    return value.is_null() ? QStringLiteral("Acesso autenticado") : textForm(value);
}

QString roleLabel(const Json& profile) {
    const QString role = textForm(member(profile, "role"));
    // Roles are compared as exact lowercase values, so "Manager" is shown as it stands rather than
    // as "Gestor".
    if (role.trimmed().isEmpty() || role == QLatin1String("operator")) {
        return QStringLiteral("Operador");
    }
    if (role == QLatin1String("analyst")) {
        return QStringLiteral("Avalista");
    }
    if (role == QLatin1String("guarantor")) {
        return QStringLiteral("Fiador");
    }
    if (role == QLatin1String("manager")) {
        return QStringLiteral("Gestor");
    }
    return role;
}

QString initials(const QString& name) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        return QStringLiteral("U");
    }
    QString letters;
    // mid(0, 2) keeps at most two words, so "ana maria silva" gives "AM" and a single word gives
    // one letter; SkipEmptyParts guarantees each word has an at(0).
    for (const QString& word : words.mid(0, 2)) {
        // A letter outside the basic plane is two UTF-16 units.
        letters += word.left(word.at(0).isHighSurrogate() ? 2 : 1);
    }
    return letters.toUpper();
}

bool isGuest(const Json& profile) {
    return readBool(profile, "guest");
}

} // namespace AccountMenuText
