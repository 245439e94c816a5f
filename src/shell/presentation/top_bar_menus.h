#pragma once

#include "theme/icon_fonts.h"

#include <QAbstractButton>
#include <QFrame>
#include <QString>
#include <QWidget>

class QVBoxLayout;

// The rows of the top bar's two pop-up menus. Each is a small control that paints itself in the
// theme in force when the menu opens (menus are built on opening).

// A small semi-bold heading in the muted colour ("Aparência").
class MenuSectionLabel : public QWidget {
    Q_OBJECT
public:
    explicit MenuSectionLabel(QString text, QWidget* parent = nullptr);
    const QString& text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

// An account command: icon and label; a destructive one in the error colour.
class ProfileMenuAction : public QAbstractButton {
    Q_OBJECT
public:
    ProfileMenuAction(const IconGlyph& icon, const QString& label, const QString& tooltip,
                      bool destructive, QWidget* parent = nullptr);
    bool isDestructive() const { return m_destructive; }
    QSize sizeHint() const override;

    // How long the pointer rests on the row before its tooltip shows.
    static constexpr int kTooltipRest = 900;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    IconGlyph m_icon;
    bool m_destructive;
};

// The organisation of the session: an icon, the small label "Organização" and the name on one
// line. It cannot be chosen.
class ProfileMenuOrganization : public QWidget {
    Q_OBJECT
public:
    explicit ProfileMenuOrganization(QString name, QWidget* parent = nullptr);
    const QString& name() const { return m_name; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
};

// One theme choice: a check mark when it is the current one (an empty slot otherwise), the icon
// and the label.
class ThemeMenuOption : public QAbstractButton {
    Q_OBJECT
public:
    ThemeMenuOption(const IconGlyph& icon, const QString& label, bool selected,
                    QWidget* parent = nullptr);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    IconGlyph m_icon;
    bool m_selected;
};

// The account menu's head: the initials on a disc of the brand colour, the name, the e-mail and
// a chip with the role. It cannot be chosen.
class AccountMenuHeader : public QWidget {
    Q_OBJECT
public:
    AccountMenuHeader(QString name, QString email, QString role, QWidget* parent = nullptr);
    const QString& name() const { return m_name; }
    const QString& email() const { return m_email; }
    const QString& role() const { return m_role; }
    QString initials() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QString m_email;
    QString m_role;
};

// A pop-up panel of menu rows that closes on a click outside it. Its content is `width` wide.
class TopBarPopup : public QFrame {
    Q_OBJECT
public:
    TopBarPopup(int width, QWidget* parent);
    void addRow(QWidget* row);
    void addDivider();
    // Opens it `gap` pixels below `anchor`, its right edge on the anchor's.
    void openBelow(QWidget* anchor, int gap = 8);
    // The space around the panel that its shadow takes.
    static constexpr int kShadow = 10;
    // The margin its shadow takes: kShadow where windows composite, else none.
    int shadow() const { return m_shadow; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_shadow;
    QVBoxLayout* m_rows = nullptr;
};
