// Resource identifiers shared by the settings window and its resource script.
#pragma once

#define YX_SETTINGS_PICTURE 101
