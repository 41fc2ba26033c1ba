#include "WarningPanel.h"

WarningPanel::WarningPanel() = default;

WarningPanel::~WarningPanel() = default;
