// The administrator methods of MailDBInterface, over data/adminuser.cfg.
#include "commaildb/Boundary.h"
#include "commaildb/MailDBInterface.h"
#include "maildata/AdminUser.h"

using namespace corviel;

int16_t CMailDBInterface::AddAdminUser(BSTR pstrUser, BSTR pstrPass, int16_t uUserType,
                                       BSTR pstrAdminRange) {
  const std::string user = NameArg(pstrUser);
  const std::string password = Utf8Arg(pstrPass);
  const std::string range = Utf8Arg(pstrAdminRange);
  if (user.empty() || password.empty() || !IsValidName(user)) return 1;
  // A password that does not fit is refused: a cut one would never let the account log in.
  if (password.size() > kPasswordWidth) return 1;
  if (uUserType != 0 && range.empty()) return 1;
  AdminUserItem item;
  item.username = user;
  item.password = password;
  item.usertype = uUserType != 0 ? 1 : 0;
  item.adminrange = range;
  CAdminUser admins;
  return admins.Add(item) ? 0 : 2;
}

int16_t CMailDBInterface::DeleteAdminUser(BSTR pstrUser) {
  const std::string user = NameArg(pstrUser);
  if (!IsValidName(user)) return 1;
  CAdminUser admins;
  return admins.Delete(user) ? 0 : 2;
}
