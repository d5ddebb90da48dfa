#include "project/CDocPage.h"

CDocPage::CDocPage() = default;
CDocPage::~CDocPage() = default;
