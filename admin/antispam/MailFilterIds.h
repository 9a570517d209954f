#pragma once
// The mail filter rules' resource ids: the rule list, the add and edit dialogs and the
// combined filter conditions dialog. Control ids are per form.

// Navigation node (kNodeMailFilter of the shell's node table)
inline constexpr int kNodeMailFilter = 28;
inline constexpr int kStrNodeMailFilter = 61225;  // its caption

// Forms and dialogs
inline constexpr int kFormMailFilter = 247, kFormFilterAdd = 248, kFormFilterEdit = 249,
                     kFormFilterCombine = 341;

// The rule list (kFormMailFilter)
inline constexpr int kCtlFilterList = 2058, kCtlFilterUp = 1408, kCtlFilterDown = 1409,
                     kCtlFilterAdd = 2026, kCtlFilterModify = 2078, kCtlFilterDelete = 2079,
                     kCtlFilterImport = 1569, kCtlFilterExport = 2080, kCtlFilterRefresh = 2076;
// The row icon of the node strip
inline constexpr int kImageMailFilter = 28;

// The five condition rows (rule dialogs and kFormFilterCombine): row r (1 to 5) is field
// list 2048 + 2r, match list 2049 + 2r and content edit 2081 + r
inline constexpr int kCtlConditionField1 = 2050, kCtlConditionMatch1 = 2051,
                     kCtlConditionContent1 = 2082;
inline constexpr int kCtlConditionAnd = 1465, kCtlConditionOr = 1072;
constexpr int ConditionFieldCtl(int row) { return 2048 + 2 * row; }
constexpr int ConditionMatchCtl(int row) { return 2049 + 2 * row; }
constexpr int ConditionContentCtl(int row) { return 2081 + row; }

// The rule dialogs (kFormFilterAdd, kFormFilterEdit)
inline constexpr int kCtlRuleName = 2080, kCtlRuleOrderNo = 2060, kCtlRuleEnable = 2137,
                     kCtlRuleSymbol = 1780, kCtlRuleDiscard = 1304, kCtlRuleBounce = 1268,
                     kCtlRuleDeliver = 1269, kCtlRuleQuarantine = 1270,
                     kCtlRuleIgnoreWhite = 1911, kCtlRuleDeliverTo = 1302,
                     kCtlRuleDeliverToAddr = 1303, kCtlRuleSubjectAdd = 1592,
                     kCtlRuleSubjectPrefix = 2048, kCtlRuleContinue = 1301;

// Strings: the column headings
inline constexpr int kStrColOrderNo = 184, kStrColRuleName = 61459, kStrColField = 61460,
                     kStrColMatching = 61461, kStrColFilterContent = 61462,
                     kStrColFilterStatus = 62709, kStrColContinue = 62710;
// the cells
inline constexpr int kStrRuleEnabled = 61567, kStrRuleDisabled = 61568,
                     kStrRuleContinue = 62707, kStrRuleBreak = 62708;
// the field names' texts (kStrFieldNone and kStrMatchNone are the lists' first entries)
inline constexpr int kStrFieldNone = 61460, kStrFieldFrom = 61571, kStrFieldTo = 61572,
                     kStrFieldCc = 61573, kStrFieldSubject = 61574, kStrFieldReceived = 61575,
                     kStrFieldHeader = 62784, kStrFieldBody = 62840,
                     kStrFieldAttachment = 63023, kStrFieldSource = 315,
                     kStrFieldImageOcr = 451, kStrFieldCombination = 62868;
// the match names' texts
inline constexpr int kStrMatchNone = 61461, kStrMatchEmpty = 61576, kStrMatchMissing = 61577,
                     kStrMatchContain = 61578, kStrMatchContainNoCase = 62706,
                     kStrMatchNotContain = 62806, kStrMatchNotContainNoCase = 62807,
                     kStrMatchEqual = 62836, kStrMatchEqualNoCase = 62837,
                     kStrMatchNotEqual = 62838, kStrMatchNotEqualNoCase = 62839;
// the files and the dialogs' refusals
inline constexpr int kStrFilterFileTypes = 63048, kStrFilterExportDone = 61686,
                     kStrFilterExportFailed = 61687;
inline constexpr int kStrRuleNameEmpty = 61410, kStrRuleNameBrackets = 61466,
                     kStrFilterContentEmpty = 62705, kStrDeliverToEmpty = 61587,
                     kStrDeliverToInvalid = 61465, kStrSubjectPrefixEmpty = 387;

// The typing limits of the edits
inline constexpr int kRuleNameChars = 32, kRuleOrderNoChars = 5, kRuleContentChars = 256,
                     kRuleDeliverToChars = 128, kCombineContentChars = 64;
