#include "kit/status_pill.h"

#include <gtest/gtest.h>

#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

namespace {

// A paint device that keeps the texts drawn on it, as the eye reads them off the screen.
class TextRecorder : public QPaintEngine {
public:
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
    Type type() const override { return QPaintEngine::User; }

    QStringList texts;
};

class TextDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QStringList texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
        case PdmWidthMM:
            return 600;
        case PdmHeight:
        case PdmHeightMM:
            return 100;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    mutable TextRecorder m_engine;
};

// The statuses the lists show. A pill as wide as it asks to be shows its whole label: "Bom" and
// "Em risco" were drawn "Bo…" and "Em ris…" in wide columns, as the width measured for the label
// was rounded down below the width it takes.
const QStringList kLabels{QStringLiteral("Bom"),          QStringLiteral("Regular"),
                          QStringLiteral("Em risco"),     QStringLiteral("Em análise"),
                          QStringLiteral("Em comité"),    QStringLiteral("Aprovado"),
                          QStringLiteral("Documentação"), QStringLiteral("Vigente"),
                          QStringLiteral("Malparado"),    QStringLiteral("Activa")};

TEST(StatusPill, ShowsTheWholeLabelWhereThereIsRoomForIt) {
    for (const bool dot : {false, true}) {
        for (const QString& label : kLabels) {
            TextDevice device;
            {
                QPainter painter(&device);
                paintStatusPill(painter, QRectF(0, 0, 300, 40), label, Qt::darkGreen, dot);
            }
            EXPECT_EQ(device.texts(), QStringList{label}) << "dot " << dot;
        }
    }
}

TEST(StatusPill, TheWidgetShowsItsWholeLabel) {
    for (const QString& label : kLabels) {
        StatusPill pill(label, Qt::darkBlue);
        pill.resize(pill.sizeHint());
        TextDevice device;
        pill.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_EQ(device.texts(), QStringList{label});
    }
}

TEST(StatusPill, ElidesALabelTooWideForItsArea) {
    TextDevice device;
    {
        QPainter painter(&device);
        paintStatusPill(painter, QRectF(0, 0, 60, 40), QStringLiteral("Documentação"),
                        Qt::darkGreen);
    }
    ASSERT_EQ(device.texts().size(), 1);
    EXPECT_TRUE(device.texts().first().endsWith(QChar(0x2026)))
        << device.texts().first().toStdString();
}

} // namespace
