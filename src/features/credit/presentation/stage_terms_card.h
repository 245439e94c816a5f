#pragma once

#include "features/credit/domain/stage_terms.h"

#include <QFrame>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

class QGridLayout;
class QLabel;

// The tinted box of the conditions card that warns about a bad payer or a blocked client.
class StageTermsWarning : public QFrame {
    Q_OBJECT
public:
    explicit StageTermsWarning(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_icon;
    QLabel* m_text;
};

// The card "Condições do processo" of a stage form: the request's conditions as the back end
// computed them, read-only. Without terms it shows only its title and its sentence. Kept while
// the form is open: a new load changes its texts in place.
class StageTermsSummary : public QFrame {
    Q_OBJECT
public:
    explicit StageTermsSummary(QWidget* parent = nullptr);
    StageTermsSummary(const QString& stage, const std::optional<StageTerms>& terms,
                      const std::optional<QString>& message, QWidget* parent = nullptr);

    // `stage` decides which figures follow the client's history; `message` replaces the
    // sentence under the title (the form's loading and failure notes).
    void setContent(const QString& stage, const std::optional<StageTerms>& terms,
                    const std::optional<QString>& message);

    QString message() const;
    // The warning shown, if any.
    std::optional<QString> warning() const;
    // The label and value pairs shown, in order.
    QList<std::pair<QString, QString>> pairs() const;
    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Pair {
        QWidget* box = nullptr;
        QLabel* label = nullptr;
        QLabel* value = nullptr;
    };

    void setPairs(const QList<std::pair<QString, QString>>& pairs);
    void placePairs(int columns);
    void applyColours();

    QLabel* m_title;
    QLabel* m_message;
    StageTermsWarning* m_warning;
    QWidget* m_grid;
    QGridLayout* m_gridLayout;
    QList<Pair> m_pairs;
    int m_columns = 0;
};
