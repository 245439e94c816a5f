#pragma once

#include "app/bootstrap/composition.h"
#include "theme/fluent_design.h"

#include <QLocale>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class ControlTexts;
class QLabel;
class Root;
class ThemeController;
class QVariantAnimation;

// The root view: keeps the application's theme, locale and the ledger labels' locale in step with
// the brand state (theme mode, palette, visuals, locale code) and shows the start-up view.
class TolvenarApp : public QWidget {
    Q_OBJECT
public:
    // `connector` runs the composition root (see Root); the program's own when empty.
    explicit TolvenarApp(std::function<QCoro::Task<std::unique_ptr<AppSession>>()> connector = {},
                         QWidget* parent = nullptr);
    ~TolvenarApp() override;

    Root* root() const { return m_root; }
    // The accent scope of the theme in force.
    const FluentThemeData& fluent() const { return m_fluent; }
    // True while a change of theme cross-fades.
    bool fading() const;

    // The locale of a locale code: the language before the first "_", the country after the
    // last "_" when there is one ("pt_MZ" is Portuguese of Mozambique, "en" English alone).
    static QLocale localeFor(const QString& code);
    static QString title() { return QStringLiteral("Tolvenar"); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    // Lays a picture of the outgoing theme over the view and fades it out over 200 ms.
    void fadeOutgoingTheme();
    // Installs the Portuguese texts of Qt's own controls for a Portuguese locale, and removes
    // them for English.
    void loadControlTexts(const QLocale& locale);

    ThemeController* m_theme = nullptr;
    Root* m_root = nullptr;
    QLabel* m_fade = nullptr;
    QVariantAnimation* m_fadeAnimation = nullptr;
    FluentThemeData m_fluent;
    // Installed while the view lives (removed as it goes).
    std::unique_ptr<ControlTexts> m_controlTexts;
};
