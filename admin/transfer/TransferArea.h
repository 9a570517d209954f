#pragma once
// The mail transfer area: "Webmail Setup" and "ETRN Download".
void RegisterTransferArea();
