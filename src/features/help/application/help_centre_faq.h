#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One frequently asked question of the help centre.
struct HelpQuestion {
    QString category;
    QString question;
    QString answer;
};

// The ten questions, in the order the help centre lists them.
const QList<HelpQuestion>& helpQuestions();
// The category chips: "Todos" (every category) and the four categories, in order.
const QStringList& helpCategories();
QString helpAllCategories();
// The four steps of a credit operation, in order.
const QStringList& helpSteps();

// Whether a question is listed under `category` for the typed filter: the filter is trimmed and
// compared without regard to case (accents count) with the question and its answer.
bool helpQuestionMatches(const HelpQuestion& entry, const QString& category, const QString& filter);
// The positions of the matching questions, in order.
QList<int> helpMatches(const QString& category, const QString& filter);
// "<n> perguntas", the same wording for every n.
QString helpCountText(int count);
