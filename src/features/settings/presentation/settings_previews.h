#pragma once

#include "theme/sidebar_skin.h"
#include "core/domain/json.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

// What the appearance mock-up paints, read from a settings map.
struct AppearancePreviewValues {
    QColor primary, accent, onPrimary, card, line, ink, muted, soft;
    bool dark = false;
    double scale = 1.0;
    std::optional<QString> family;
    int spacing = 14;
    QString name;
    SidebarSkin skin;
};
AppearancePreviewValues appearancePreviewValues(const Json& settings, bool screenDark);

// A small window in the chosen colours, side bar, font, scale and density; without side bar
// below 460 wide.
class AppearancePreview : public QWidget {
    Q_OBJECT
public:
    explicit AppearancePreview(AppearancePreviewValues values, QWidget* parent = nullptr);
    const AppearancePreviewValues& values() const { return m_values; }
    void setValues(AppearancePreviewValues values);
    bool wide() const { return width() >= 460; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont font(double size, int weight) const;
    AppearancePreviewValues m_values;
};

struct RegionalExamples {
    QString date, money, phone, timezone;
};
RegionalExamples regionalExamples(const Json& settings);
