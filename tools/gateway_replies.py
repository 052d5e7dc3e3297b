"""The model replies the development gateway gives: one short answer in the form of each
interface the agents speak, as one JSON object or as the events of a stream.

Each function returns (content type, body bytes). A stream is written whole and ended by
closing the connection, which every agent accepts as the end of the events."""

import json
import time
import uuid

ANSWER = "Hello from tovi.hub"


def _json(value):
    return "application/json", json.dumps(value, ensure_ascii=False).encode("utf-8")


def _events(events):
    """Server-sent events; a name of None writes a data line alone (the Chat form)."""
    text = ""
    for name, data in events:
        if name:
            text += f"event: {name}\n"
        text += "data: " + (data if isinstance(data, str) else json.dumps(data)) + "\n\n"
    return "text/event-stream", text.encode("utf-8")


def _id(prefix):
    return prefix + uuid.uuid4().hex[:24]


def anthropic_messages(model, stream):
    """POST /v1/messages: Claude Code asks with "stream": true."""
    message_id = _id("msg_")
    if not stream:
        return _json({"id": message_id, "type": "message", "role": "assistant", "model": model,
                      "content": [{"type": "text", "text": ANSWER}],
                      "stop_reason": "end_turn", "stop_sequence": None,
                      "usage": {"input_tokens": 3, "output_tokens": 4}})
    started = {"id": message_id, "type": "message", "role": "assistant", "model": model,
               "content": [], "stop_reason": None, "stop_sequence": None,
               "usage": {"input_tokens": 3, "output_tokens": 1}}
    return _events([
        ("message_start", {"type": "message_start", "message": started}),
        ("content_block_start", {"type": "content_block_start", "index": 0,
                                 "content_block": {"type": "text", "text": ""}}),
        ("content_block_delta", {"type": "content_block_delta", "index": 0,
                                 "delta": {"type": "text_delta", "text": ANSWER}}),
        ("content_block_stop", {"type": "content_block_stop", "index": 0}),
        ("message_delta", {"type": "message_delta",
                           "delta": {"stop_reason": "end_turn", "stop_sequence": None},
                           "usage": {"output_tokens": 4}}),
        ("message_stop", {"type": "message_stop"}),
    ])


def openai_responses(model, stream):
    """POST /v1/responses: Codex CLI asks with "stream": true and reads the events up to
    response.completed."""
    item_id = _id("msg_")
    item = {"type": "message", "id": item_id, "status": "completed", "role": "assistant",
            "content": [{"type": "output_text", "text": ANSWER, "annotations": []}]}
    usage = {"input_tokens": 3, "input_tokens_details": {"cached_tokens": 0},
             "output_tokens": 4, "output_tokens_details": {"reasoning_tokens": 0},
             "total_tokens": 7}
    done = {"id": _id("resp_"), "object": "response", "created_at": int(time.time()),
            "status": "completed", "model": model, "output": [item], "usage": usage}
    if not stream:
        return _json(done)
    part = {"item_id": item_id, "output_index": 0, "content_index": 0}
    events = [
        ("response.created", {"response": dict(done, status="in_progress", output=[],
                                               usage=None)}),
        ("response.output_item.added", {"output_index": 0,
                                        "item": dict(item, status="in_progress", content=[])}),
        ("response.content_part.added", dict(part, part={"type": "output_text", "text": "",
                                                         "annotations": []})),
        ("response.output_text.delta", dict(part, delta=ANSWER)),
        ("response.output_text.done", dict(part, text=ANSWER)),
        ("response.content_part.done", dict(part, part=item["content"][0])),
        ("response.output_item.done", {"output_index": 0, "item": item}),
        ("response.completed", {"response": done}),
    ]
    return _events([(name, dict({"type": name, "sequence_number": n}, **data))
                    for n, (name, data) in enumerate(events)])


def chat_completions(model, stream):
    """POST /v1/chat/completions: OpenClaw asks with "stream": true and
    "stream_options": {"include_usage": true}, so the usage comes in a chunk of its own."""
    head = {"id": _id("chatcmpl-"), "created": int(time.time()), "model": model}
    usage = {"prompt_tokens": 3, "completion_tokens": 4, "total_tokens": 7}
    if not stream:
        return _json(dict(head, object="chat.completion", usage=usage, choices=[
            {"index": 0, "message": {"role": "assistant", "content": ANSWER},
             "finish_reason": "stop"}]))
    chunk = dict(head, object="chat.completion.chunk")
    return _events([
        (None, dict(chunk, choices=[{"index": 0, "delta": {"role": "assistant", "content": ""},
                                     "finish_reason": None}])),
        (None, dict(chunk, choices=[{"index": 0, "delta": {"content": ANSWER},
                                     "finish_reason": None}])),
        (None, dict(chunk, choices=[{"index": 0, "delta": {}, "finish_reason": "stop"}])),
        (None, dict(chunk, choices=[], usage=usage)),
        (None, "[DONE]"),
    ])


# The path each interface is asked at, with its reply and the form of its errors.
INTERFACES = {
    "/v1/messages": (anthropic_messages, "anthropic"),
    "/v1/responses": (openai_responses, "openai"),
    "/v1/chat/completions": (chat_completions, "openai"),
}
