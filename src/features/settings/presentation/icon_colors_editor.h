#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <functional>

// The editor of the side bar's per-menu icon colours ("Menu=#RRGGBB; ..."): one line per pair
// with the menu, the colour and a remove button, and "Adicionar menu". It keeps no state: its
// owner stores the text it hands to `onChanged` and builds it again.
class IconColorsEditor : public QWidget {
    Q_OBJECT
public:
    using Pairs = QList<QPair<QString, QString>>;

    IconColorsEditor(QString value, std::function<void(QString)> onChanged,
                     QWidget* parent = nullptr);

    static Pairs parse(const QString& text);
    static QString format(const Pairs& pairs);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void change(Pairs pairs);

    QString m_value;
    std::function<void(QString)> m_onChanged;
    bool m_wide = true;
    QWidget* m_body = nullptr;
};
