// comhost: the script host of the COM stand-in. Shell scripts use the registered
// libraries through it.
//
//   comhost --register LIBRARY        run the library's DllRegisterServer
//   comhost --unregister LIBRARY      run its DllUnregisterServer
//   comhost PROGID METHOD [ARG...]    create an object, call one method, print its result
//   comhost PROGID                    create an object and run the calls read from standard
//                                     input, one a line: METHOD ARG... (blank lines and lines
//                                     starting with # are skipped)
//
// Arguments are text; the method's declared parameter types decide how they are taken
// (decimal text for numbers). On a line, words are split at blanks; 'single quotes' keep
// text as it stands, "double quotes" allow \" \\ \n \t, and a backslash outside quotes keeps
// the next character. Each result is printed on its own line (nothing for a method without
// one). Exit status: 0 done, 1 usage, 2 the object could not be created, 3 a call failed.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/com/Com.h"
#include "platform/com/Creation.h"
#include "platform/com/Dispatch.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: comhost --register LIBRARY | --unregister LIBRARY\n"
               "       comhost PROGID METHOD [ARG...]\n"
               "       comhost PROGID < calls\n");
}

bool SplitLine(const std::string& line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::string cur;
  bool inWord = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      if (inWord) {
        words.push_back(cur);
        cur.clear();
        inWord = false;
      }
      continue;
    }
    inWord = true;
    if (c == '\'') {
      size_t end = line.find('\'', i + 1);
      if (end == std::string::npos) {
        error = "unclosed single quote";
        return false;
      }
      cur += line.substr(i + 1, end - i - 1);
      i = end;
    } else if (c == '"') {
      size_t j = i + 1;
      for (; j < line.size() && line[j] != '"'; ++j) {
        if (line[j] == '\\' && j + 1 < line.size()) {
          char e = line[++j];
          cur += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
          cur += line[j];
        }
      }
      if (j >= line.size()) {
        error = "unclosed double quote";
        return false;
      }
      i = j;
    } else if (c == '\\' && i + 1 < line.size()) {
      cur += line[++i];
    } else {
      cur += c;
    }
  }
  if (inWord) words.push_back(cur);
  return true;
}

void PrintResult(const VARIANT& v) {
  switch (v.vt) {
    case VT_BSTR: std::cout << BstrToUtf8(v.bstrVal) << '\n'; break;
    case VT_I2: std::cout << v.iVal << '\n'; break;
    case VT_I4:
    case VT_INT: std::cout << v.lVal << '\n'; break;
    case VT_BOOL: std::cout << (v.boolVal ? 1 : 0) << '\n'; break;
    default: break;
  }
}

// False when the call failed (the reason is on standard error).
bool Call(IDispatch* disp, const std::vector<std::string>& words) {
  std::vector<VARIANT> args(words.size() - 1);
  for (size_t i = 1; i < words.size(); ++i) {
    args[i - 1].vt = VT_BSTR;
    args[i - 1].bstrVal = BstrFromUtf8(words[i]);
  }
  VARIANT result;
  VariantInit(&result);
  HRESULT hr = DispCallByName(disp, words[0].c_str(), args.data(),
                              static_cast<uint32_t>(args.size()), &result);
  for (auto& a : args) VariantClear(&a);
  if (FAILED(hr)) {
    std::fprintf(stderr, "comhost: %s: %s\n", words[0].c_str(), HResultText(hr).c_str());
    return false;
  }
  PrintResult(result);
  std::cout.flush();
  VariantClear(&result);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    Usage();
    return 1;
  }
  std::string first = argv[1];
  if (first == "--register" || first == "--unregister") {
    if (argc != 3) {
      Usage();
      return 1;
    }
    HRESULT hr = RegisterServerLibrary(argv[2], first == "--unregister");
    if (FAILED(hr)) {
      std::fprintf(stderr, "comhost: %s: %s\n", argv[2], HResultText(hr).c_str());
      return 2;
    }
    return 0;
  }

  if (first.empty()) {
    Usage();
    return 1;
  }
  CLSID clsid;
  HRESULT hr =
      first.front() == '{' ? CLSIDFromString(first, &clsid) : CLSIDFromProgID(first, &clsid);
  CComPtr<IDispatch> disp;
  if (SUCCEEDED(hr))
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, disp.out());
  if (FAILED(hr)) {
    std::fprintf(stderr, "comhost: cannot create %s: %s\n", first.c_str(), HResultText(hr).c_str());
    return 2;
  }

  int status = 0;
  if (argc >= 3) {
    std::vector<std::string> words(argv + 2, argv + argc);
    if (!Call(disp.get(), words)) status = 3;
  } else {
    std::string line;
    int lineNo = 0;
    while (std::getline(std::cin, line)) {
      ++lineNo;
      std::vector<std::string> words;
      std::string error;
      if (!SplitLine(line, words, error)) {
        std::fprintf(stderr, "comhost: line %d: %s\n", lineNo, error.c_str());
        status = 3;
        break;
      }
      if (words.empty() || words[0][0] == '#') continue;
      if (!Call(disp.get(), words)) {
        status = 3;
        break;
      }
    }
  }
  disp.Reset();
  CoFreeUnusedLibraries();
  return status;
}
