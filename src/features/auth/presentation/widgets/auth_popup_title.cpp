#include "features/auth/presentation/widgets/auth_popup_title.h"

#include "app/theme/app_theme.h"
#include "app/theme/brand.h"
#include "app/theme/design_tokens.h"
#include "app/theme/icon_fonts.h"
#include "core/widgets/kit_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A 40 by 40 tile in the soft brand tint with the add-person icon.
class PersonTile : public QWidget {
public:
    explicit PersonTile(QWidget* parent) : QWidget(parent) { setFixedSize(40, 40); }

protected:
    void paintEvent(QPaintEvent*) override {
        const QColor primary = brandPalette().value()->primary;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(FluentTokens::shape(QRectF(rect()), 12),
                         AppPalette::soft(primary, activeTokens().dark));
        painter.drawPixmap(QPointF(9, 9),
                           iconPixmap(fluentIcon(QStringLiteral("PersonAdd24Regular")), 22, primary,
                                      devicePixelRatioF()));
    }
};

} // namespace

QWidget* authPopupTitle() {
    auto* row = new QWidget();
    row->setObjectName(QStringLiteral("auth-popup-title"));
    row->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new PersonTile(row), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* title = kitLabel(QStringLiteral("Criar acesso"), 18, 600, activeTokens().ink,
                             Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, row);
    title->setObjectName(QStringLiteral("auth-popup-title-text"));
    texts->addWidget(title);
    texts->addWidget(kitLabel(QStringLiteral("Configure o primeiro utilizador da instituição."), 13,
                              400, QColor::fromRgba(0xFF6E6E73), Qt::AlignLeft | Qt::AlignVCenter,
                              std::nullopt, row));
    layout->addLayout(texts, 1);
    return row;
}
