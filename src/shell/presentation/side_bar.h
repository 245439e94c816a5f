#pragma once

#include "theme/icon_fonts.h"
#include "theme/sidebar_skin.h"
#include "shell/presentation/side_bar_entries.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>

class ElidedLabel;
class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;
class RouteRegistry;
class SideBarAvatar;
class SideBarUserCard;
class SideBarVersionLine;

// What every row of the side bar paints with, worked out once per brand or theme change.
struct SideBarLook {
    SidebarSkin skin;
    BrandVisualsRef visuals;
    bool dark = false;
    QColor primary;
    QColor outlineVariant;
    QColor surface;
    int width = 264;
    QFont item;
    QFont itemSelected;
    QFont sub;
    QFont subSelected;
    QFont group;
    QFont heading;
    int itemIcon = 19;
    int subIcon = 17;
    // The keyboard focus ring: the brand's ring, or on a coloured skin its text colour.
    QColor focusRing;
};

// The side bar's navigation widget for one table entry: an item, a group (with its arrow) or a
// sub-entry, or the management heading. It paints itself from the shared look.
class SideBarEntryButton : public QAbstractButton {
    Q_OBJECT
public:
    SideBarEntryButton(int index, SideBarEntry entry, const SideBarLook& look,
                       QWidget* parent = nullptr);

    int index() const { return m_index; }
    const SideBarEntry& entry() const { return m_entry; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // Takes the hover from where the pointer is now: a scrolled list moves entries under a
    // pointer that has not moved, and no enter or leave tells them.
    void followPointer();
    bool hovered() const { return m_hovered; }
    // Groups only.
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // The glyph drawn before the label; null when the institution shows text only.
    IconGlyph icon() const;
    QColor iconColor() const;
    QColor fill() const { return m_fill; }
    // Picks up a new look: sizes, fonts and colours.
    void restyle();

    // The label as painted at the button's width: one line, or two when it does not fit, the
    // second cut with an ellipsis only when even two lines are too short.
    QStringList shownLines() const { return lines(textWidth(width())); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QColor targetFill() const;
    const QFont& textFont() const;
    int iconSize() const;
    int textLeft() const;
    int textWidth(int width) const;
    QStringList lines(int textWidth) const;
    QStringList wrapLabel(int textWidth) const;

    int m_index;
    SideBarEntry m_entry;
    const SideBarLook& m_look;
    bool m_selected = false;
    bool m_expanded = false;
    bool m_hovered = false;
    QColor m_fill;
    QVariantAnimation* m_fade = nullptr;
    IconGlyph m_icon;
    QColor m_iconColor;
    QPixmap m_iconPixmap; // drawn once per look
    // The label's lines at one text width: layouts ask for them many times, and shaping the
    // text is the costly part of a restyle.
    mutable int m_linesWidth = -1;
    mutable QStringList m_lines;
};

// The shell's navigation column: the institution's logo, name and description, the entries the
// user may open (grouped, with the current one highlighted), a place for the update card, the
// signed-in user and the version line. It follows the institution's branding and the theme
// live. The shell keeps one and updates it in place: a route change moves the highlight, an
// access change shows and hides entries, a brand change restyles what is there.
class SideBar : public QWidget {
    Q_OBJECT
public:
    // What a click on an entry asks for: the route it opens.
    using OpenCallback = std::function<void(const QString& route)>;

    // The entries are the routes of `registry` that have one.
    SideBar(RouteAccessTest allows, OpenCallback onOpen, QWidget* parent = nullptr);
    SideBar(const RouteRegistry& registry, RouteAccessTest allows, OpenCallback onOpen,
            QWidget* parent = nullptr);
    ~SideBar() override;

    // The current route; the highlight follows it.
    void setRoute(const QString& route);
    QString route() const { return m_route; }
    // A new access test (the role scope arrived): entries are shown and hidden again.
    void setAccess(RouteAccessTest allows);
    void setUser(const QString& name, const QString& role);
    // Closes every group, as a side bar freshly opened in the drawer shows them.
    void collapseGroups();
    // What a click on the version line does (the update check).
    void setVersionAction(std::function<void()> action);

    // The empty place, between the entries and the user card, where the update card goes.
    QVBoxLayout* updateCardSlot() const { return m_updateSlot; }

    const SideBarLook& look() const { return m_look; }
    QList<SideBarEntryButton*> entryButtons() const { return m_buttons; }
    // The shown entries and dividers, top to bottom; sub-entries of a collapsed group count as
    // shown (their group is).
    QList<SideBarRow> shownRows() const { return m_rows; }
    // The entries the side bar was built with, in table order (the rows' indexes).
    const QList<SideBarEntry>& entries() const { return m_entries; }
    // The button of the first entry with that kind and label.
    SideBarEntryButton* button(SideBarEntryKind kind, const QString& label) const;
    QString institutionName() const;
    QString institutionBio() const;
    QString userName() const;
    QString userRole() const;
    QString userInitials() const;

    static QString versionText();

    // Restyles every part from the current brand and theme; the brand notifiers call it.
    void applyBrand();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyAccess();
    void applyExpansion(int groupIndex);
    void entryClicked(SideBarEntryButton* button);

    const RouteRegistry& m_registry;
    QList<SideBarEntry> m_entries;
    RouteAccessTest m_allows;
    OpenCallback m_onOpen;
    QString m_route;
    SideBarLook m_look;
    QList<SideBarRow> m_rows;
    QList<bool> m_allowed; // per table entry

    ElidedLabel* m_name = nullptr;
    ElidedLabel* m_bio = nullptr;
    QScrollArea* m_scroll = nullptr;
    QList<SideBarEntryButton*> m_buttons; // one per table entry, in table order
    QList<std::pair<int, QWidget*>> m_dividers; // above and below an entry set apart (by index)
    QVBoxLayout* m_updateSlot = nullptr;
    SideBarUserCard* m_userCard = nullptr;
    SideBarVersionLine* m_version = nullptr;
};
