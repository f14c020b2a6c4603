/* The sample's window and what its buttons do. */
#include "sample/sample_window.h"

#include <wchar.h>

#define SAMPLE_WINDOW_CLASS L"QuillonSampleWindow"
/* The images the viewer steps through beside the file opened. */
#define SAMPLE_IMAGE_FILTER L"\".jpg\" OR \".jpeg\" OR \".png\" OR \".gif\" OR \".bmp\""

/* What a window keeps: its folder and the library it calls. */
typedef struct SampleState {
  const SampleLibrary* library;
  WCHAR folder[MAX_PATH];
} SampleState;

/* Made once per window, from the creation parameters. */
typedef struct SampleCreation {
  const WCHAR* folder;
  const SampleLibrary* library;
} SampleCreation;

int SampleLoadLibrary(SampleLibrary* library) {
  /* Only the program's folder and the system's: a Quillon.dll planted in the current
   * folder or on the search path is never loaded. */
  library->module =
      LoadLibraryExW(L"Quillon.dll", NULL, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (library->module == NULL) return 0;
  library->share = (QuillonShareThisListFunction)(void (*)(void))GetProcAddress(library->module, "ShareThisList");
  library->launch =
      (QuillonLaunchImageViewerFunction)(void (*)(void))GetProcAddress(library->module, "LaunchImageViewer");
  if (library->share == NULL || library->launch == NULL) {
    FreeLibrary(library->module);
    library->module = NULL;
    return 0;
  }
  return 1;
}

static void SetStatus(HWND window, const WCHAR* text) { SetDlgItemTextW(window, SAMPLE_STATUS, text); }

/* folder\name into path (of capacity units); 0 when it does not fit. */
static int JoinPath(const WCHAR* folder, const WCHAR* name, WCHAR* path, size_t capacity) {
  size_t folderLength = wcslen(folder);
  const int separator = folderLength > 0 && folder[folderLength - 1] != L'\\';
  if (folderLength + separator + wcslen(name) + 1 > capacity) return 0;
  wcscpy(path, folder);
  if (separator) wcscat(path, L"\\");
  wcscat(path, name);
  return 1;
}

static void ListFiles(HWND window, const WCHAR* folder) {
  HWND list = GetDlgItem(window, SAMPLE_FILE_LIST);
  WCHAR pattern[MAX_PATH];
  WIN32_FIND_DATAW found;
  HANDLE search = INVALID_HANDLE_VALUE;
  if (!JoinPath(folder, L"*", pattern, MAX_PATH)) return;
  search = FindFirstFileW(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)found.cFileName);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

/* The selected files as Quillon's path list: full paths separated by spaces, each one that
 * holds a space in double quotes (no file name holds a double quote). In memory of the
 * process heap, or NULL; *count is the number of files. */
static WCHAR* SelectedPathList(HWND window, const SampleState* state, int* count) {
  HWND list = GetDlgItem(window, SAMPLE_FILE_LIST);
  const LRESULT selected = SendMessageW(list, LB_GETSELCOUNT, 0, 0);
  int* indices = NULL;
  WCHAR* pathList = NULL;
  size_t capacity = 1;
  int i = 0;
  *count = 0;
  if (selected <= 0) return NULL;
  indices = (int*)HeapAlloc(GetProcessHeap(), 0, (size_t)selected * sizeof *indices);
  if (indices == NULL) return NULL;
  *count = (int)SendMessageW(list, LB_GETSELITEMS, (WPARAM)selected, (LPARAM)indices);
  /* Each entry: the folder, a backslash, the name, two quotes and a space at most. */
  for (i = 0; i < *count; ++i) {
    capacity += wcslen(state->folder) + (size_t)SendMessageW(list, LB_GETTEXTLEN, (WPARAM)indices[i], 0) + 4;
  }
  pathList = (WCHAR*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, capacity * sizeof *pathList);
  for (i = 0; pathList != NULL && i < *count; ++i) {
    WCHAR name[MAX_PATH];
    WCHAR path[MAX_PATH * 2];
    if (SendMessageW(list, LB_GETTEXTLEN, (WPARAM)indices[i], 0) >= MAX_PATH) continue;
    SendMessageW(list, LB_GETTEXT, (WPARAM)indices[i], (LPARAM)name);
    if (!JoinPath(state->folder, name, path, MAX_PATH * 2)) continue;
    if (i > 0) wcscat(pathList, L" ");
    if (wcschr(path, L' ') != NULL) {
      wcscat(pathList, L"\"");
      wcscat(pathList, path);
      wcscat(pathList, L"\"");
    } else {
      wcscat(pathList, path);
    }
  }
  HeapFree(GetProcessHeap(), 0, indices);
  return pathList;
}

static void Share(HWND window, const SampleState* state) {
  WCHAR status[64];
  int count = 0;
  WCHAR* pathList = SelectedPathList(window, state, &count);
  if (pathList == NULL) {
    SetStatus(window, L"Select the files to share.");
    return;
  }
  /* 1: the sheet opens with the files found; nothing more is reported. */
  if (state->library->share(window, pathList, L"Shared from the Quillon sample", L"")) {
    swprintf(status, sizeof status / sizeof status[0], L"Sharing %d file%ls.", count, count == 1 ? L"" : L"s");
    SetStatus(window, status);
  } else {
    SetStatus(window, L"The share sheet could not be opened.");
  }
  HeapFree(GetProcessHeap(), 0, pathList);
}

static void Open(HWND window, const SampleState* state) {
  HWND list = GetDlgItem(window, SAMPLE_FILE_LIST);
  WCHAR name[MAX_PATH];
  WCHAR path[MAX_PATH * 2];
  int index = 0;
  if (SendMessageW(list, LB_GETSELITEMS, 1, (LPARAM)&index) != 1 ||
      SendMessageW(list, LB_GETTEXTLEN, (WPARAM)index, 0) >= MAX_PATH) {
    SetStatus(window, L"Select the file to open.");
    return;
  }
  SendMessageW(list, LB_GETTEXT, (WPARAM)index, (LPARAM)name);
  if (!JoinPath(state->folder, name, path, MAX_PATH * 2)) return;
  /* 1: the viewer is on its way, and a later failure comes as
   * QUILLON_LAUNCH_FAILURE_MESSAGE; 0: nothing was started. */
  if (state->library->launch(window, path, SAMPLE_IMAGE_FILTER)) {
    SetStatus(window, L"Opening the file.");
  } else {
    SetStatus(window, L"The file could not be opened: it is gone, or the system refused.");
  }
}

static void Layout(HWND window, int width, int height) {
  const int margin = 8;
  const int buttonWidth = 88;
  const int rowHeight = 24;
  const int listHeight = height - 3 * margin - 2 * rowHeight;
  MoveWindow(GetDlgItem(window, SAMPLE_FILE_LIST), margin, margin, width - 2 * margin, listHeight > 0 ? listHeight : 0,
             TRUE);
  MoveWindow(GetDlgItem(window, SAMPLE_SHARE_BUTTON), margin, height - 2 * rowHeight - margin, buttonWidth, rowHeight,
             TRUE);
  MoveWindow(GetDlgItem(window, SAMPLE_OPEN_BUTTON), 2 * margin + buttonWidth, height - 2 * rowHeight - margin,
             buttonWidth, rowHeight, TRUE);
  MoveWindow(GetDlgItem(window, SAMPLE_STATUS), margin, height - rowHeight, width - 2 * margin, rowHeight, TRUE);
}

static LRESULT CALLBACK SampleWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  SampleState* state = (SampleState*)GetWindowLongPtrW(window, GWLP_USERDATA);
  switch (message) {
    case WM_CREATE: {
      const CREATESTRUCTW* create = (const CREATESTRUCTW*)lParam;
      const SampleCreation* creation = (const SampleCreation*)create->lpCreateParams;
      HINSTANCE instance = create->hInstance;
      state = (SampleState*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof *state);
      if (state == NULL || wcslen(creation->folder) >= MAX_PATH) return -1;
      state->library = creation->library;
      wcscpy(state->folder, creation->folder);
      SetWindowLongPtrW(window, GWLP_USERDATA, (LONG_PTR)state);
      CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", NULL,
                      WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_EXTENDEDSEL | LBS_SORT | LBS_NOTIFY, 0, 0, 0, 0, window,
                      (HMENU)(INT_PTR)SAMPLE_FILE_LIST, instance, NULL);
      CreateWindowExW(0, L"BUTTON", L"Share", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 0, 0, window,
                      (HMENU)(INT_PTR)SAMPLE_SHARE_BUTTON, instance, NULL);
      CreateWindowExW(0, L"BUTTON", L"Open", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 0, 0, window,
                      (HMENU)(INT_PTR)SAMPLE_OPEN_BUTTON, instance, NULL);
      CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP, 0, 0, 0, 0, window,
                      (HMENU)(INT_PTR)SAMPLE_STATUS, instance, NULL);
      ListFiles(window, state->folder);
      SetWindowTextW(window, state->folder);
      return 0;
    }
    case WM_SIZE:
      Layout(window, LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == SAMPLE_SHARE_BUTTON) {
        Share(window, state);
        return 0;
      }
      if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == SAMPLE_OPEN_BUTTON) {
        Open(window, state);
        return 0;
      }
      break;
    case QUILLON_LAUNCH_FAILURE_MESSAGE:
      /* Posted by the library at most once for a launch that returned 1 and then failed.
       * A launch the system completes without opening anything posts nothing. */
      SetStatus(window, L"The viewer could not be opened.");
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      if (state != NULL) HeapFree(GetProcessHeap(), 0, state);
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND SampleCreateWindow(HINSTANCE instance, const WCHAR* folder, const SampleLibrary* library) {
  WNDCLASSEXW windowClass;
  SampleCreation creation;
  creation.folder = folder;
  creation.library = library;
  ZeroMemory(&windowClass, sizeof windowClass);
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = SampleWindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
  windowClass.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = SAMPLE_WINDOW_CLASS;
  /* Registered once per process; a second window finds the class there. */
  if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return NULL;
  return CreateWindowExW(0, SAMPLE_WINDOW_CLASS, L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 480, 360, NULL,
                         NULL, instance, &creation);
}
