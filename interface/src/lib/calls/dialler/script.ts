// What the rep says on a dialler call, filled in for the lead being called.

export interface ScriptLead {
	name: string;
	service: string | null;
	postcode: string | null;
	address: string | null;
}

export interface ScriptLine {
	step: 'Open' | 'Check' | 'Ask' | 'Close';
	text: string;
}

const DEFAULT_SERVICE = 'solar panels, batteries and heat pumps for your home';

/** "sam.smith@firm.co.uk" → "Sam"; none → "[your name]". */
export function repFirstName(email: string | null | undefined): string {
	const part = (email ?? '').split('@')[0].split(/[._+-]/)[0];
	return part ? part[0].toUpperCase() + part.slice(1) : '[your name]';
}

export function callScript(lead: ScriptLead, repEmail: string | null | undefined, firm: string): ScriptLine[] {
	const first = lead.name.trim().split(/\s+/)[0] || 'there';
	const service = lead.service?.trim() || '';
	const postcode = lead.postcode?.trim() || '';
	const where = lead.address?.trim() || postcode || 'the property';
	return [
		{
			step: 'Open',
			text: `Hi ${first}, it's ${repFirstName(repEmail)} from ${firm}. You asked us about ${service || DEFAULT_SERVICE}${postcode ? ` at ${postcode}` : ''}. Have you got a couple of minutes?`
		},
		{ step: 'Check', text: `Are you the homeowner at ${where}?` },
		{ step: 'Ask', text: `What got you looking into ${service || 'it'}: the bills, going greener, or something else?` },
		{ step: 'Ask', text: 'Roughly what do you spend on electricity a month?' },
		{ step: 'Ask', text: 'Is the roof shaded, or is the house listed or in a conservation area?' },
		{ step: 'Close', text: 'The next step is a free survey. Would a video call or a visit to the house suit you better?' }
	];
}
