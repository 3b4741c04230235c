// What the call inbox benchmark drives: the inbox reader over a website
// answer of many calls, texts and messages.
import { readCallInboxBody } from '../src/lib/hub/inbox';

export { readCallInboxBody };

export function inboxText(count: number): string {
	const kinds = ['call', 'text', 'message'];
	const items = Array.from({ length: count }, (_, i) => ({
		id: `item-${i}`,
		kind: kinds[i % 3],
		from: `07700 9${String(i).padStart(5, '0')}`,
		withheld: i % 50 === 0,
		receivedAt: new Date(Date.UTC(2026, 11, 15, 8, 0, i)).toISOString(),
		summary: `Please call me back about the survey on ${i} Mill Lane`,
		senderName: `Person ${i}`,
		matchedLeadId: i % 4 === 0 ? `lead-${i}` : null,
		matchedLeadName: i % 4 === 0 ? `Person ${i}` : null,
		replyTo: i % 3 === 1 ? `+4477009${String(i).padStart(5, '0')}` : null,
		channel: i % 6 === 1 ? 'whatsapp' : 'sms',
		contactStop: i % 97 === 0 ? { reason: 'STOP', at: '2026-12-01T10:00:00.000Z' } : null
	}));
	return JSON.stringify({ items, waiting: { call: 1667, text: 1667, message: 1666, total: 5000 }, stopsRead: false });
}
