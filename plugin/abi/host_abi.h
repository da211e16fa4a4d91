// The viewer's binary interface, as both sides see it: scalar and handle
// types, the two loading records, the operation lists with their selectors
// and procedure shapes. Everything that crosses the boundary is __cdecl with
// C linkage. A port to another numbering of the tables touches this file only.
//
// The plug-in calls through typed wrappers made from the same lists
// (host/host_calls.h); the project's own host builds its tables from them,
// so selectors and procedure shapes cannot drift.
#pragma once

#include <cstddef>
#include <cstdint>

#define HOST_CALL __cdecl

typedef std::uint8_t ASUns8;
typedef std::uint16_t ASUns16;
typedef std::uint32_t ASUns32;
typedef std::int16_t ASInt16;
typedef std::int32_t ASInt32;

typedef ASUns16 ASBool;  // 0 is false; answered as 1 for true
typedef ASUns16 ASAtom;
typedef ASUns32 ASVersion;  // major in the high 16 bits, minor in the low 16

const ASVersion kNoVersion = 0xFFFFFFFFu;  // HFTGetVersion of a table without one
const ASUns32 kHandshakeVersion = 0x20000u;

typedef void** HFT;  // entry i holds the procedure of selector i; entry 0 unused

typedef struct _ASExtension* ASExtension;
typedef struct _ASCallback* ASCallback;
typedef struct _AVDoc* AVDoc;
typedef struct _AVPageView* AVPageView;
typedef struct _AVMenubar* AVMenubar;
typedef struct _AVMenu* AVMenu;
typedef struct _AVMenuItem* AVMenuItem;
typedef struct _AVIcon* AVIcon;
typedef struct _PDDoc* PDDoc;

// Eight-byte values passed and returned by value (EDX:EAX on return).
struct PDBookmark {
  ASUns32 id;
  ASUns32 gen;
};
struct PDAction {
  ASUns32 id;
  ASUns32 gen;
};
static_assert(sizeof(PDBookmark) == 8 && sizeof(PDAction) == 8, "8-byte handles");

// ---------------------------------------------------------------------------
// Loading records, owned by the host.

struct PISDKData_V0200 {
  ASUns32 size;
  ASUns32 handshakeVersion;
  ASExtension extensionID;
  HFT coreHFT;
  ASCallback handshakeCallback;  // written by the plug-in on success only
};

struct PIHandshakeData_V0200 {
  ASUns32 size;
  ASUns32 handshakeVersion;
  ASAtom appName;
  ASAtom extensionName;
  ASCallback exportHFTsCallback;
  ASCallback importReplaceAndRegisterCallback;
  ASCallback initCallback;
  ASCallback unloadCallback;
};

#if defined(__i386__) || defined(_M_IX86)
static_assert(sizeof(PISDKData_V0200) == 20, "PISDKData_V0200 layout");
static_assert(offsetof(PISDKData_V0200, handshakeCallback) == 16, "PISDKData_V0200 layout");
static_assert(sizeof(PIHandshakeData_V0200) == 28, "PIHandshakeData_V0200 layout");
static_assert(offsetof(PIHandshakeData_V0200, extensionName) == 10, "PIHandshakeData_V0200 layout");
static_assert(offsetof(PIHandshakeData_V0200, unloadCallback) == 24, "PIHandshakeData_V0200 layout");
#endif

// Shapes of the procedures the host calls.
typedef ASBool(HOST_CALL* PISetupSDKProcType)(ASUns32 handshakeVersion, void* sdkData);
typedef ASBool(HOST_CALL* PIHandshakeProcType)(ASUns32 handshakeVersion, void* handshakeData);
typedef ASBool(HOST_CALL* PILifecycleProcType)(void);
typedef void(HOST_CALL* AVExecuteProc)(void* clientData);
typedef ASBool(HOST_CALL* AVComputeEnabledProc)(void* clientData);
typedef ASBool(HOST_CALL* PlugInMainProcType)(ASUns32 appHandshakeVersion, ASUns32* handshakeVersion,
                                              PISetupSDKProcType* setupProc, void* windowsData);

const char kPlugInMainExport[] = "PlugInMain";

// ---------------------------------------------------------------------------
// Operations, one list per table: X(selector, result, name, (parameters), (arguments)).

#define HOST_CORE_OPS(X)                                                             \
  X(1, HFT, ASExtensionMgrGetHFT, (ASAtom name, ASVersion version), (name, version)) \
  X(2, ASAtom, ASAtomFromString, (const char* text), (text))                         \
  X(3, ASCallback, ASCallbackCreate, (ASExtension extension, void* procedure), (extension, procedure))

#define HOST_ACROSUPPORT_OPS(X)                        \
  X(1, ASVersion, HFTGetVersion, (HFT table), (table)) \
  X(2, void, ASfree, (void* block), (block))

#define HOST_ACROVIEW_OPS(X)                                                                                        \
  X(1, ASInt32, AVAppGetNumDocs, (void), ())                                                                        \
  X(2, AVDoc, AVAppGetActiveDoc, (void), ())                                                                        \
  X(3, AVMenubar, AVAppGetMenubar, (void), ())                                                                      \
  X(4, AVMenu, AVMenubarAcquireMenuByName, (AVMenubar menubar, const char* name), (menubar, name))                  \
  X(5, AVMenuItem, AVMenubarAcquireMenuItemByName, (AVMenubar menubar, const char* name), (menubar, name))          \
  X(6, void, AVMenuRelease, (AVMenu menu), (menu))                                                                  \
  X(7, void, AVMenuAddMenuItem, (AVMenu menu, AVMenuItem item, ASInt32 before), (menu, item, before))               \
  X(8, AVMenuItem, AVMenuItemNew,                                                                                   \
    (const char* title, const char* name, AVMenu submenu, ASBool longMenusOnly, char shortcut, ASUns16 flags,       \
     AVIcon icon, ASExtension owner),                                                                               \
    (title, name, submenu, longMenusOnly, shortcut, flags, icon, owner))                                            \
  X(9, void, AVMenuItemSetExecuteProc, (AVMenuItem item, ASCallback procedure, void* clientData),                   \
    (item, procedure, clientData))                                                                                  \
  X(10, void, AVMenuItemSetComputeEnabledProc, (AVMenuItem item, ASCallback procedure, void* clientData),           \
    (item, procedure, clientData))                                                                                  \
  X(11, ASBool, AVMenuItemIsMarked, (AVMenuItem item), (item))                                                      \
  X(12, void, AVMenuItemExecute, (AVMenuItem item), (item))                                                         \
  X(13, void, AVMenuItemRelease, (AVMenuItem item), (item))                                                         \
  X(14, ASInt32, AVDocGetBookmarks, (AVDoc doc, ASInt32 filter, PDBookmark * *bookmarks), (doc, filter, bookmarks)) \
  X(15, AVPageView, AVDocGetPageView, (AVDoc doc), (doc))                                                           \
  X(16, void, AVDocPerformAction, (AVDoc doc, PDAction action), (doc, action))                                      \
  X(17, ASInt32, AVPageViewGetPageNum, (AVPageView pageView), (pageView))                                           \
  X(18, PDDoc, AVDocGetPDDoc, (AVDoc doc), (doc))                                                                   \
  X(19, void, AVDocPrintPages,                                                                                      \
    (AVDoc doc, ASInt32 firstPage, ASInt32 lastPage, ASInt32 psLevel, ASBool binaryOK, ASBool shrinkToFit),         \
    (doc, firstPage, lastPage, psLevel, binaryOK, shrinkToFit))                                                     \
  X(20, void, AVAlertNote, (const char* text), (text))

#define HOST_PDMODEL_OPS(X)                                                \
  X(1, PDAction, PDBookmarkGetAction, (PDBookmark bookmark), (bookmark))   \
  X(2, PDBookmark, PDBookmarkGetNext, (PDBookmark bookmark), (bookmark))   \
  X(3, PDBookmark, PDBookmarkGetParent, (PDBookmark bookmark), (bookmark)) \
  X(4, ASBool, PDBookmarkIsValid, (PDBookmark bookmark), (bookmark))       \
  X(5, ASInt32, PDDocGetNumPages, (PDDoc document), (document))

// Highest selector of each table: a table has at least this many entries plus one.
const int kCoreSelectors = 3;
const int kAcroSupportSelectors = 2;
const int kAcroViewSelectors = 20;
const int kPDModelSelectors = 5;

// Selector constants (kSel_ASAtomFromString, ...) and procedure types
// (ASAtomFromString_Proc, ...).
#define HOST_DECLARE_OP(sel, result, name, params, args) \
  const int kSel_##name = sel;                           \
  typedef result(HOST_CALL* name##_Proc) params;
HOST_CORE_OPS(HOST_DECLARE_OP)
HOST_ACROSUPPORT_OPS(HOST_DECLARE_OP)
HOST_ACROVIEW_OPS(HOST_DECLARE_OP)
HOST_PDMODEL_OPS(HOST_DECLARE_OP)
#undef HOST_DECLARE_OP

// Position that appends a menu item after the last one.
const ASInt32 APPEND_MENUITEM = 9999;
