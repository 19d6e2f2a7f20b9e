#pragma once

// The clan chat run's step (debug.clanchat_run = 1), once a frame beside the other runs.
void ClanChatRun_Step();
