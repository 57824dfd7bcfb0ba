/*
 * Edits a window record through controls borrowed from a hidden TFdatiFinestra. Loading or
 * resetting fills m_data and copies it to the controls; saving goes the other way, from controls
 * to m_data to bytes. Position, size and screen position are pairs with one check box each, and a
 * first value of NotSet marks the whole pair as absent. The name is kept only in its edit field,
 * apart from the record.
 */
#include "writer/dialogs/TDatiFinPanel.h"

#include "components/qt/TOzSpinEdit.h"
#include "platform/Cp1252.h"
#include "writer/dialogs/TFdatiFinestra.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace kq {

namespace {

std::int16_t toInt16(int value)
{
    // The spin boxes have no limits of their own, so a value outside 16 bits is clamped instead of
    // wrapping: 40000 is stored as 32767.
    return std::int16_t(std::clamp<int>(value, std::numeric_limits<std::int16_t>::min(),
                                        std::numeric_limits<std::int16_t>::max()));
}

// A given pair's first value never reads back as "not given".
std::int16_t firstOfPair(int value)
{
    // Clamping comes first, because a very low number could itself clamp to the marker. A typed
    // NotSet is stored one higher; without that the pair would load as unchecked.
    const std::int16_t v = toInt16(value);
    return v == TWindowData::NotSet ? std::int16_t(TWindowData::NotSet + 1) : v;
}

} // namespace

TDatiFinPanel::TDatiFinPanel(QWidget* owner) : QWidget(owner), m_form(std::make_unique<TFdatiFinestra>())
{
    m_form->hide();
    // The parent must be noted before addWidget, which moves the panel under this widget.
    m_formerParent = m_form->PanelFin->parentWidget();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_form->PanelFin);
    ResetData();
}

// The body runs before the members are destroyed, so m_form is still there to take its panel back.
TDatiFinPanel::~TDatiFinPanel()
{
    // The panel goes back to the form that owns it, and goes with it.
    if (m_formerParent && m_form->PanelFin)
        m_form->PanelFin->setParent(m_formerParent);
}

// The field holds Unicode and the document Windows-1252, so the name is converted here and back
// again in SetNome.
std::string TDatiFinPanel::Nome() const { return utf8ToCp1252(m_form->Enome->text().toStdString()); }

void TDatiFinPanel::SetNome(const std::string& name)
{
    m_form->Enome->setText(QString::fromStdString(cp1252ToUtf8(name)));
}

void TDatiFinPanel::ResetData()
{
    m_data = TWindowData();
    ShowData();
}

void TDatiFinPanel::LoadData(const std::vector<std::uint8_t>* stream)
{
    if (stream && stream->size() >= TWindowData::Size)
        m_data = TWindowData::read(*stream);
    else
        m_data = TWindowData();
    ShowData();
}

void TDatiFinPanel::ShowData()
{
    TFdatiFinestra& f = *m_form;
    auto showPair = [](QCheckBox* include, TOzSpinEdit* a, TOzSpinEdit* b, std::int16_t first, std::int16_t second) {
        // An absent pair only clears its check box; the spin boxes keep the numbers they last
        // showed.
        include->setChecked(first != TWindowData::NotSet);
        if (include->isChecked()) {
            a->SetValue(first);
            b->SetValue(second);
        }
    };
    showPair(f.CBlt, f.Eleft, f.Etop, m_data.Left, m_data.Top);
    showPair(f.CBwh, f.Ewidth, f.Eheight, m_data.Width, m_data.Height);
    showPair(f.CBxy, f.Ex, f.Ey, m_data.ScreenX, m_data.ScreenY);
    f.CBdepen->setChecked(m_data.Dependent);
    f.CBfulls->setChecked(m_data.FullScreen);
    f.CBlocat->setChecked(m_data.LocationBar);
    f.CBmenub->setChecked(m_data.MenuBar);
    f.CBresiz->setChecked(m_data.Resizable);
    f.CBscroll->setChecked(m_data.ScrollBars);
    f.CBstatu->setChecked(m_data.StatusBar);
    f.CBtoolb->setChecked(m_data.ToolBar);
}

void TDatiFinPanel::fillData()
{
    TFdatiFinestra& f = *m_form;
    // An unchecked pair keeps its second value as it was.
    auto savePair = [](QCheckBox* include, TOzSpinEdit* a, TOzSpinEdit* b, std::int16_t& first, std::int16_t& second) {
        // With Left 10 and Top 20 loaded, unchecking the box saves Left as NotSet and leaves Top
        // at 20. Only the first value needs the marker, as ShowData looks at no other.
        if (include->isChecked()) {
            first = firstOfPair(a->Value());
            second = toInt16(b->Value());
        } else {
            first = TWindowData::NotSet;
        }
    };
    savePair(f.CBlt, f.Eleft, f.Etop, m_data.Left, m_data.Top);
    savePair(f.CBwh, f.Ewidth, f.Eheight, m_data.Width, m_data.Height);
    savePair(f.CBxy, f.Ex, f.Ey, m_data.ScreenX, m_data.ScreenY);
    m_data.Dependent = f.CBdepen->isChecked();
    m_data.FullScreen = f.CBfulls->isChecked();
    m_data.LocationBar = f.CBlocat->isChecked();
    m_data.MenuBar = f.CBmenub->isChecked();
    m_data.Resizable = f.CBresiz->isChecked();
    m_data.ScrollBars = f.CBscroll->isChecked();
    m_data.StatusBar = f.CBstatu->isChecked();
    m_data.ToolBar = f.CBtoolb->isChecked();
}

int TDatiFinPanel::SaveData(std::vector<std::uint8_t>& stream)
{
    // Data() doesn't follow the user's typing; m_data takes up the controls' values only here.
    fillData();
    stream = m_data.toBytes();
    return int(stream.size());
}

} // namespace kq
