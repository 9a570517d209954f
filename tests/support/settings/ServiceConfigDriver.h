#pragma once
// What the service list does when the administrator configures one service: 10213, the
// service's record and the server's addresses out of the reply, the configuration dialog
// through the shell's seam, and 10214 with the block it gives.
#include <string>

#include "admin/connection/Connection.h"
#include "admin/connection/ResultMessage.h"
#include "admin/shell/ServiceConfig.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Ui.h"
#include "shared/codec/TextConv.h"
#include "shared/markup/XmlDB.h"

enum class ServiceFlowEnd { NoKey, NoReply, Refused, NoRecord, Cancelled, Sent, SendFailed };

inline ServiceFlowEnd RunServiceConfigFlow(const std::wstring& key) {
  if (key.empty()) return ServiceFlowEnd::NoKey;
  std::string reply = SendCommand(102, 13, {}, 120);
  CXmlDB doc;
  if (!doc.SetDoc(reply) || !doc.FindElem("protocol")) {
    ErrorBox(kStrNoResponse);
    return ServiceFlowEnd::NoReply;
  }
  if (doc.FindChildElem("result") && doc.GetChildData() != "success") {
    ShowResultMessage(doc.GetChildData());
    return ServiceFlowEnd::Refused;
  }
  std::string record, addresses;
  ReadServiceRecord(reply, key, record, addresses);
  if (record.empty()) {
    ErrorBox(kStrNoResponse);
    return ServiceFlowEnd::NoRecord;
  }
  std::wstring block;
  if (!EditServiceConfig(key, record, addresses, block)) return ServiceFlowEnd::Cancelled;
  std::string answer = SendCommand(102, 14, block, 120);
  CXmlDB a;
  if (!a.SetDoc(answer) || !a.FindElem("protocol")) {
    ErrorBox(kStrNoResponse);
    return ServiceFlowEnd::SendFailed;
  }
  if (a.FindChildElem("result") && a.GetChildData() != "success") {
    ShowResultMessage(a.GetChildData());
    return ServiceFlowEnd::SendFailed;
  }
  return ServiceFlowEnd::Sent;
}
