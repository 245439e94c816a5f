/*
 * Builds the anti-money-laundering guide card out of folding tiles. foldTile pairs a FoldHeader
 * with a hidden body, and each toggle flips the body's visibility and the chevron glyph. The outer
 * tile's body starts empty; the fill lambda handed to it runs on the first opening and adds the
 * step blocks in a wrapping flow, then one folded tile per question. steps() and questions() are
 * function-local statics, built on first call and shared by every guide. StepBlock gives a
 * fixed-width size hint whose height comes from its layout, so the wrap layout can place the steps
 * in rows.
 */
#include "features/administration/presentation/aml_guide.h"

#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "kit/icon_view.h"
#include "kit/kit_text.h"
#include "kit/wrap_layout.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <functional>

namespace {

// Width of each step block. Both setFixedWidth and sizeHint use it, so the height worked out for
// the wrapped text matches the width the block actually gets.
constexpr int kStepWidth = 260;

// The header of a folding tile: a click, Space or Return opens or closes its body.
class FoldHeader : public QWidget {
public:
    // The toggle is called straight from the widget's own event handlers, not through a signal.
    explicit FoldHeader(std::function<void()> toggle) : m_toggle(std::move(toggle)) {
        // StrongFocus lets Tab reach the header, which keyPressEvent needs before it can toggle
        // from the keyboard.
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }

protected:
    // Toggles only when a left-button release lands inside the header, so a press dragged off the
    // header and released elsewhere does nothing. Other releases go to QWidget's default handling.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_toggle();
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }
    // Space, Return and keypad Enter toggle and consume the key; any other key falls through to
    // the base handler.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
            event->key() == Qt::Key_Enter) {
            m_toggle();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    std::function<void()> m_toggle;
};

// A header over a body that the header opens and closes; closed at first. `fill`, when given,
// puts the body's contents in on its first opening.
QWidget* foldTile(const QString& headerName, const QString& bodyName, QWidget* leading,
                  QWidget* titles, QWidget* body, std::function<void()> fill = {}) {
    // Created without a parent; the caller's addWidget reparents the tile into its layout.
    auto* tile = new QWidget();
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* chevron = new IconView(fluentIcon(QStringLiteral("ChevronRight24Regular")), 18);
    // Held through a shared_ptr so the non-mutable lambda below can still empty the stored fill
    // once it has run.
    auto pending = std::make_shared<std::function<void()>>(std::move(fill));
    auto* header = new FoldHeader([body, chevron, pending] {
        // A hidden body means this toggle opens it. For example, the first click sees isHidden()
        // true, runs any pending fill and shows the body; the next click sees false and hides it.
        const bool open = body->isHidden();
        if (open && *pending) {
            // std::exchange leaves *pending empty before the fill runs, so every later opening
            // finds an empty function and skips the fill.
            const std::function<void()> fillNow = std::exchange(*pending, {});
            fillNow();
        }
        body->setVisible(open);
        chevron->setGlyph(fluentIcon(open ? QStringLiteral("ChevronDown24Regular")
                                          : QStringLiteral("ChevronRight24Regular")));
    });
    header->setObjectName(headerName);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    if (leading != nullptr) {
        row->addWidget(leading, 0, Qt::AlignVCenter);
    }
    row->addWidget(titles, 1, Qt::AlignVCenter);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    column->addWidget(header);
    body->setObjectName(bodyName);
    // Side and bottom margins of 12 line the body up with the header's 12-pixel padding. With no
    // top margin the body sits directly under the header row.
    body->setContentsMargins(12, 0, 12, 12);
    // Hidden before it joins the layout, so the tile starts folded and the first toggle's
    // isHidden() test reads true.
    body->hide();
    column->addWidget(body);
    followTheme(chevron, [chevron] { chevron->setColor(activeTokens().muted); });
    return tile;
}

// A step of a fixed width: its title over its text, as high as the text needs at that width.
class StepBlock : public QWidget {
public:
    StepBlock(const QString& title, const QString& text) {
        // The fixed width keeps every step the same width in the wrap layout, so only the height
        // varies between steps.
        setFixedWidth(kStepWidth);
        const ThemeTokens& t = activeTokens();
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        QLabel* heading = kitLabel(title, 14, 700, t.ink);
        QLabel* body = kitLabel(text, 13, 400, t.ink2);
        // Word wrap is what lets totalHeightForWidth grow with the amount of text at the fixed
        // width.
        body->setWordWrap(true);
        column->addWidget(heading);
        column->addWidget(body);
    }
    // The height is asked of the layout at kStepWidth. A longer text therefore yields a taller
    // hint instead of the height of a single line.
    QSize sizeHint() const override {
        return {kStepWidth, layout()->totalHeightForWidth(kStepWidth)};
    }
};

// A title over an optional subtitle. An empty subtitle adds no second label, which is how the
// question tiles call it.
QWidget* titleBlock(const QString& title, const QString& subtitle) {
    const ThemeTokens& t = activeTokens();
    auto* block = new QWidget();
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel* heading = kitLabel(title, 15, 600, t.ink);
    heading->setWordWrap(true);
    column->addWidget(heading);
    if (!subtitle.isEmpty()) {
        QLabel* line = kitLabel(subtitle, 13, 400, t.muted);
        line->setWordWrap(true);
        column->addWidget(line);
    }
    return block;
}

} // namespace

// Built once on first call and returned by reference. The guide's fill reads it by index to name
// each step.
const QList<std::pair<QString, QString>>& AmlGuide::steps() {
    static const QList<std::pair<QString, QString>> steps{
        {QStringLiteral("1. Detectar"),
         QStringLiteral("Qualquer colaborador que note um sinal de alerta (ver perguntas abaixo) "
                        "regista um novo alerta, indicando o cliente, o tipo e o que observou. "
                        "Não é uma acusação: é um pedido de análise.")},
        {QStringLiteral("2. Analisar"),
         QStringLiteral("O responsável de compliance muda o estado para \"Em investigação\", revê "
                        "o histórico do cliente, a origem dos fundos e os documentos, e pode pedir "
                        "esclarecimentos sem revelar a suspeita.")},
        {QStringLiteral("3. Decidir"),
         QStringLiteral("Se a suspeita se confirma, comunica a operação suspeita ao GIFiM e marca "
                        "o alerta como \"Resolvido\". Se não se confirma, marca \"Arquivado\" e "
                        "regista a justificação.")},
        {QStringLiteral("4. Conservar"),
         QStringLiteral("O alerta, a análise e a decisão ficam guardados e auditados. Podem ser "
                        "pedidos pelo Banco de Moçambique ou pelo GIFiM em inspecções.")},
    };
    return steps;
}

// Also built once on first call; each pair becomes one folded question tile whose answer is the
// second string.
const QList<std::pair<QString, QString>>& AmlGuide::questions() {
    static const QList<std::pair<QString, QString>> questions{
        {QStringLiteral("O que é um alerta AML?"),
         QStringLiteral("AML (Anti-Money Laundering) significa prevenção do branqueamento de "
                        "capitais e do financiamento do terrorismo. Um alerta é o registo interno "
                        "de uma operação ou comportamento que parece fora do normal e precisa de "
                        "ser analisado antes de se decidir se é suspeito.")},
        {QStringLiteral("Que lei se aplica em Moçambique?"),
         QStringLiteral("A Lei de prevenção e combate ao branqueamento de capitais e financiamento "
                        "do terrorismo (Lei n.º 14/2023) e a respectiva regulamentação. As "
                        "instituições de crédito e microfinanças são supervisionadas pelo Banco de "
                        "Moçambique. As comunicações de operações suspeitas são feitas ao GIFiM "
                        "(Gabinete de Informação Financeira de Moçambique). Confirme sempre os "
                        "procedimentos e limiares em vigor com o responsável de compliance da "
                        "instituição.")},
        {QStringLiteral("Quando devo criar um alerta?"),
         QStringLiteral("Por exemplo: pagamentos grandes em numerário sem justificação; o cliente "
                        "divide pagamentos para não chamar a atenção; liquida o crédito de repente "
                        "com dinheiro de origem desconhecida; terceiros pagam por ele sem relação "
                        "clara; documentos falsos ou contraditórios; rendimentos que não batem com "
                        "o pedido; pessoa politicamente exposta; nome em listas de sanções.")},
        {QStringLiteral("Posso avisar o cliente de que há um alerta?"),
         QStringLiteral("Não. A lei proíbe revelar ao cliente ou a terceiros que a operação está a "
                        "ser analisada ou que foi comunicada ao GIFiM. Continue o atendimento "
                        "normalmente e encaminhe a análise ao compliance.")},
        {QStringLiteral("O que significa o nível de risco?"),
         QStringLiteral("Baixo: sinal isolado, analisar quando possível. Médio: vários sinais ou "
                        "valor relevante, analisar nos próximos dias. Alto: forte suspeita, PEP ou "
                        "lista de sanções — analisar de imediato e, se necessário, suspender a "
                        "operação até à decisão.")},
        {QStringLiteral("Qual a diferença entre \"Resolvido\" e \"Arquivado\"?"),
         QStringLiteral(
             "Resolvido: a análise terminou com uma decisão (por exemplo, comunicação ao "
             "GIFiM ou medidas sobre o cliente). Arquivado: a suspeita não se confirmou. "
             "Em ambos os casos o alerta deixa de poder ser alterado.")},
    };
    return questions;
}

AmlGuide::AmlGuide(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("aml-guide"));
    // Marks the frame with a dynamic "card" property, which style sheets can select on.
    setProperty("card", true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(0);

    // The steps and the questions are put in when the guide is first opened: most visits to the
    // alerts never open it.
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Captures only the column and runs later from the outer header's toggle, once, on the first
    // opening. The lists are indexed so each step and question gets a 1-based name. For example,
    // the third question becomes aml-guide-question-3, with its answer aml-guide-answer-3.
    const auto fill = [column] {
        const ThemeTokens& t = activeTokens();
        auto* stepsHost = new QWidget();
        // 16-pixel gaps both ways. The 260-pixel steps flow left to right and wrap onto a new row
        // when the next one no longer fits.
        auto* flow = new WrapLayout(stepsHost, 16, 16, Qt::AlignLeft | Qt::AlignTop);
        flow->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < steps().size(); ++i) {
            auto* step = new StepBlock(steps().at(i).first, steps().at(i).second);
            step->setObjectName(QStringLiteral("aml-guide-step-%1").arg(i + 1));
            flow->addWidget(step);
        }
        column->addWidget(stepsHost);

        QLabel* faq = kitLabel(QStringLiteral("Perguntas frequentes"), 15, 700, t.ink);
        faq->setObjectName(QStringLiteral("aml-guide-faq"));
        column->addWidget(faq);
        for (int i = 0; i < questions().size(); ++i) {
            QLabel* answer = kitLabel(questions().at(i).second, 13, 400, t.ink2);
            answer->setWordWrap(true);
            // The answer label goes in its own box because foldTile overwrites the body's object
            // name and margins; the label keeps its own.
            auto* answerBox = new QWidget();
            auto* answerColumn = new QVBoxLayout(answerBox);
            answerColumn->setContentsMargins(0, 0, 0, 0);
            answerColumn->addWidget(answer);
            // Each question is a nested fold tile with no leading icon, so its answer also stays
            // hidden until its own header is toggled.
            QWidget* tile = foldTile(QStringLiteral("aml-guide-question-%1").arg(i + 1),
                                     QStringLiteral("aml-guide-answer-%1").arg(i + 1), nullptr,
                                     titleBlock(questions().at(i).first, QString()), answerBox);
            column->addWidget(tile);
        }
    };

    auto* icon = new IconView(fluentIcon(QStringLiteral("Shield24Regular")), 24);
    followTheme(icon, [icon] { icon->setColor(activeTokens().primary); });
    // The outer tile gets the shield icon in its leading slot and the deferred fill, so an
    // unopened guide costs only a header and an empty body.
    outer->addWidget(foldTile(
        QStringLiteral("aml-guide-header"), QStringLiteral("aml-guide-body"), icon,
        titleBlock(QStringLiteral("Como funcionam os alertas AML"),
                   QStringLiteral("Detectar → analisar → decidir → conservar. Toque para ver o "
                                  "procedimento e as perguntas frequentes.")),
        body, fill));
}
