#pragma once

// Pumps the clan chat client once per network service.
void ServiceClanChat();
