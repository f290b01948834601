#pragma once
// Start-up load of the site: every configuration text, then the drawing file.
void LoadAllData();
