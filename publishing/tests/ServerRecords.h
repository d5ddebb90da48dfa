/*
 * Makes server records that point at a test's own servers and appends them to a list.
 */
#pragma once

// Server records for the tests' loopback servers.
#include "publishing/CDistributionProfile.h"

#include <QString>

// Kind 0 is the FTP record; the returned pointer is the one in the list.
inline CServerInfo* AddFtpServer(CServerList& list, const QString& name, int port, const QString& user,
                                 const QString& password, const QString& directory)
{
    auto* s = new CServerInfo;
    s->m_name = name;
    s->m_kind = 0;
    s->m_address = QStringLiteral("ftp://127.0.0.1:%1").arg(port);
    s->m_userName = user;
    s->SetPassword(password);
    s->m_directory = directory;
    list.AddTail(s);
    return s;
}

// Kind 2 takes a full address and carries no user.
inline CServerInfo* AddWebServer(CServerList& list, const QString& name, const QString& address, const QString& web)
{
    auto* s = new CServerInfo;
    s->m_name = name;
    s->m_kind = 2;
    s->m_address = address;
    s->m_directory = web;
    list.AddTail(s);
    return s;
}
