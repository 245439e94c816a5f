#pragma once

#include <QFrame>

// How the institution handles anti-money-laundering alerts: a card holding one tile, folded at
// first, that opens onto the four steps of the procedure and six frequently asked questions, each
// question a folded tile of its own. Fixed texts; reads and writes nothing. Names: the card
// "aml-guide", its tile's header "aml-guide-header" and body "aml-guide-body", the steps
// "aml-guide-step-<n>", the questions' headers "aml-guide-question-<n>" and answers
// "aml-guide-answer-<n>" (from 1).
class AmlGuide : public QFrame {
    Q_OBJECT
public:
    explicit AmlGuide(QWidget* parent = nullptr);

    // The steps (title, text) and the questions (question, answer), in order.
    static const QList<std::pair<QString, QString>>& steps();
    static const QList<std::pair<QString, QString>>& questions();
};
