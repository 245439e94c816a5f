/*
 * A frosted pill built on GlassSurface, whose content is a transparent row holding a 14-pixel
 * white icon and a single-line white label, inset 14 by 8. GlassSurface caps the 999 radius at
 * half the height, which rounds the ends fully.
 */
#include "features/auth/presentation/widgets/login_pill.h"

#include "kit/icon_view.h"
#include "kit/kit_text.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

QWidget* pillContent(const IconGlyph& icon, const QString& label, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    layout->addWidget(new IconView(icon, 14, QColor(Qt::white), row), 0, Qt::AlignVCenter);
    QLabel* text =
        kitLabel(label, 12.5, 500, Qt::white, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, row);
    text->setWordWrap(false);
    layout->addWidget(text, 0, Qt::AlignVCenter);
    return row;
}

} // namespace

LoginPill::LoginPill(const IconGlyph& icon, const QString& label, QWidget* parent)
    : GlassSurface(nullptr, 999, QMargins(14, 8, 14, 8), parent) {
    setContent(pillContent(icon, label, this));
    setObjectName(QStringLiteral("login-pill"));
    setAccessibleName(label);
    // A fixed size keeps the pill at its content's size instead of stretching in a layout.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}
