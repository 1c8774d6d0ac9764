#pragma once

#include "classes/models/ai/ai_chat_message.h"
#include "utils/helpers/change_notifier.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

class AiApi;

// The shopping-assistant conversation of the signed-in user, in memory only. The root
// view calls updateUser() whenever the session changes: another user (or none) starts
// an empty conversation, and an answer still on its way to the earlier one is dropped.
class AIProvider : public ChangeNotifier
{
    Q_OBJECT

public:
    AIProvider(AiApi &api, std::optional<QString> userId, QObject *parent = nullptr);

    const QList<AIChatMessage> &messages() const { return _messages; }
    bool isLoading() const { return _isLoading; }
    const std::optional<QString> &userId() const { return _userId; }

    // Shows the user's entry (the text as typed) at once, then the assistant's answer.
    // A failure is raised unchanged; the user's entry stays.
    QCoro::Task<> sendMessage(std::optional<QString> imagePath, QString text);
    void clearMessages();
    // Nothing when the id is the current one.
    void updateUser(std::optional<QString> userId);

    // The assistant's entry of an answer body: "data"."message" and the suggested
    // products of "data"."products". A value of the wrong kind fails (JsonReadError).
    static AIChatMessage readAnswer(const QJsonObject &answer);

private:
    AiApi &_api;
    std::optional<QString> _userId;
    QList<AIChatMessage> _messages;
    bool _isLoading = false;
    // Advanced whenever the user changes; an answer counts only for its own conversation.
    quint64 _conversation = 0;
};
