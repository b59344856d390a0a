#include "assessment.h"

namespace sarkelo {

Assessment::Assessment(AssessmentHost &host)
    : m_host(host)
{
    m_enabled.fill(true);
}

const std::string &Assessment::text(Field field) const
{
    return m_texts[static_cast<int>(field)];
}

bool Assessment::isSelected(Option option) const
{
    return m_selected[static_cast<int>(option)];
}

bool Assessment::isEnabled(Control control) const
{
    return m_enabled[static_cast<int>(control)];
}

bool Assessment::isPageVisible(int page) const
{
    return m_pageVisible[page - 1];
}

std::int32_t Assessment::rememberedMeasurement(int page) const
{
    return m_remembered[page - 1];
}

void Assessment::setText(Field field, std::string text)
{
}

void Assessment::select(Option option)
{
}

void Assessment::click(Option option)
{
}

void Assessment::keyPress(Field field, std::uint16_t &code)
{
}

void Assessment::lostFocus(Field field)
{
}

void Assessment::selectTab(int tab)
{
}

void Assessment::ApplyStartupDefaults()
{
}

void Assessment::txtFrame1HL_LostFocus()
{
}

void Assessment::txtFrame2VL_LostFocus()
{
}

void Assessment::txtFrame3VTDV_LostFocus()
{
}

void Assessment::txtFrame4AA_LostFocus()
{
}

void Assessment::txtFrame1HL_KeyPress(std::uint16_t &code)
{
}

void Assessment::txtFrame2VL_KeyPress(std::uint16_t &code)
{
}

void Assessment::txtFrame3VTDV_KeyPress(std::uint16_t &code)
{
}

void Assessment::txtFrame4AA_KeyPress(std::uint16_t &code)
{
}

void Assessment::txtWeightHandled_KeyPress(std::uint16_t &code)
{
}

void Assessment::txtWeightHandled_LostFocus()
{
}

void Assessment::txtWeightHandled_Change()
{
}

void Assessment::txtFrame1HM_Change()
{
}

void Assessment::txtFrame2VM_Change()
{
}

void Assessment::txtFrame3DM_Change()
{
}

void Assessment::txtFrame4AM_Change()
{
}

void Assessment::txtFrame5FM_Change()
{
}

void Assessment::txtFrame6CM_Change()
{
}

void Assessment::lblHM_Change()
{
}

void Assessment::lblVM_Change()
{
}

void Assessment::lblDM_Change()
{
}

void Assessment::lblAM_Change()
{
}

void Assessment::lblFM_Change()
{
}

void Assessment::lblCM_Change()
{
}

void Assessment::txtFrame5Frequency_Change()
{
}

void Assessment::optFrame1Exact_Click()
{
}

void Assessment::optFrame2Exact_Click()
{
}

void Assessment::optFrame3Exact_Click()
{
}

void Assessment::optFrame4Exact_Click()
{
}

void Assessment::optFrame1General_Click()
{
}

void Assessment::optFrame2General_Click()
{
}

void Assessment::optFrame3General_Click()
{
}

void Assessment::optFrame4General_Click()
{
}

void Assessment::optFrame1Option1_Click()
{
}

void Assessment::optFrame1Option2_Click()
{
}

void Assessment::optFrame1Option3_Click()
{
}

void Assessment::optFrame2Option1_Click()
{
}

void Assessment::optFrame2Option2_Click()
{
}

void Assessment::optFrame2Option3_Click()
{
}

void Assessment::optFrame3Option1_Click()
{
}

void Assessment::optFrame3Option2_Click()
{
}

void Assessment::optFrame3Option3_Click()
{
}

void Assessment::optFrame4Option1_Click()
{
}

void Assessment::optFrame4Option2_Click()
{
}

void Assessment::optFrame4Option3_Click()
{
}

void Assessment::optFrame5Short_Click()
{
}

void Assessment::optFrame5Medium_Click()
{
}

void Assessment::optFrame5Long_Click()
{
}

void Assessment::optFrame5Stooping_Click()
{
}

void Assessment::optFrame5NotStooping_Click()
{
}

void Assessment::optFrame6Good_Click()
{
}

void Assessment::optFrame6Fair_Click()
{
}

void Assessment::optFrame6Poor_Click()
{
}

void Assessment::optFrame6Stooping_Click()
{
}

void Assessment::optFrame6NotStooping_Click()
{
}

void Assessment::updownFrame5_UpClick()
{
}

void Assessment::updownFrame5_DownClick()
{
}

void Assessment::TabStrip1_Click()
{
}

void Assessment::CalculateHM()
{
}

void Assessment::CalculateVM()
{
}

void Assessment::CalculateDM()
{
}

void Assessment::CalculateAM()
{
}

void Assessment::CalculateFM()
{
}

void Assessment::CalculateCM()
{
}

void Assessment::CalculateRWL()
{
}

bool Assessment::FilterNumericKey(std::uint16_t &code)
{
    return false;
}

} // namespace sarkelo
