#pragma once

// A two-state on/off switch that shows its on-caption or its off-caption and flips when clicked
// (mouse or space bar). The unpack page uses it for the game's language and for what to unpack.

#include <QAbstractButton>
#include <QString>

namespace kormalt::app {

class SliderSwitch : public QAbstractButton {
    Q_OBJECT
public:
    SliderSwitch(const QString& onCaption, const QString& offCaption, QWidget* parent = nullptr);

    bool isOn() const { return isChecked(); }
    void setOn(bool on) { setChecked(on); }
    void setCaptions(const QString& onCaption, const QString& offCaption) {
        m_on = onCaption;
        m_off = offCaption;
        setText(caption());
        updateGeometry();
        update();
    }

    QString onCaption() const { return m_on; }
    QString offCaption() const { return m_off; }
    // The caption that the switch shows now.
    QString caption() const { return isChecked() ? m_on : m_off; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_on;
    QString m_off;
};

} // namespace kormalt::app
