// Names of the host's menus and items the plug-in uses, and of its own items.
#pragma once

const char kExtensionsMenu[] = "Extensions";
const char kAboutExtensionsMenu[] = "AboutExtensions";
const char kShowHideBookmarksItem[] = "ShowHideBookmarks";

const char kPrintItemTitle[] = "&Sheafcast";
const char kPrintItemName[] = "ADBE:Sheafcast";
const char kAboutItemTitle[] = "Sheafcast...";
const char kAboutItemName[] = "ADBE:AboutSheafcast";
