#pragma once

#include "core/domain/json.h"

#include <QString>

// What the top bar shows at a window width and route. The shell's layout has four thresholds:
// from 520 the title, the way back and the theme menu; from 720 the collections action; from
// 1000 the side bar stands beside the content (no drawer button); from 1280 the wide search field.
struct TopBarLayout {
    bool drawerButton = false;
    bool backText = false; // "Início" with its separator
    bool backIcon = false; // the icon-only way back of narrow windows
    bool title = false;
    bool searchField = false;
    bool searchIcon = false;
    bool collections = false;
    bool themeMenu = false;

    bool operator==(const TopBarLayout&) const = default;
};

TopBarLayout topBarLayout(int width, const QString& route);

// The badge of a count: nothing for 0 (or less), the count up to 99, "99+" from 100.
QString topBarBadgeText(int count);

// The account menu's texts from the signed-in profile map.
namespace AccountMenuText {
// The profile's "name" ("Utilizador" when the key is missing).
QString name(const Json& profile);
// The profile's "email" ("Acesso autenticado" when missing).
QString email(const Json& profile);
// The role's label: "Operador", "Avalista", "Fiador" or "Gestor" for the four role values, any
// other value as it stands, "Operador" for a missing or blank role.
QString roleLabel(const Json& profile);
// The first letters of the name's first two words, upper-cased; "U" for a blank name.
QString initials(const QString& name);
// Guests have no password to change.
bool isGuest(const Json& profile);
} // namespace AccountMenuText
